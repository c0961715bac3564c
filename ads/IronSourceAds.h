#pragma once
// The ironSource adapter. The SDK is one shared agent with 21 shared events; the adapter holds
// no ad objects. Banner and interstitial load when asked; the rewarded video is loaded by the
// SDK on its own, so a rewarded request answers at once with the current availability and
// later changes arrive through the availability event.

#include "ads/AdAdapter.h"
#include "engine/core/Subscriptions.h"

namespace Tessel {

class IronSourceAds : public AdAdapter {
public:
    IronSourceAds() = default;
    ~IronSourceAds() override;

    bool IsBannerLoaded() override { return m_IsBannerLoaded; }
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool isPaused) override;
    void Dispose() override;

private:
    void InitNetwork() override;
    void HandleBannerRequest() override;
    void HandleInterstitialRequest() override;
    void HandleRewardedVideoRequest() override;
    void Subscribe();
    void Unsubscribe();

    bool m_IsBannerLoaded = false;
    bool m_HasRewarded = false;
    // Its handlers on the SDK's 21 shared events.
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace Tessel
