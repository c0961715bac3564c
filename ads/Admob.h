#pragma once
// The Google AdMob adapter: banner views, interstitials and the SDK's shared rewarded-video
// object, each loaded explicitly. It is the one adapter that reports an interstitial's close
// itself (the manager's onClosedInterstitial), and it writes the rewarded outcome straight into
// the manager. Leaving the app from a banner or interstitial counts as a click.

#include <memory>

#include "ads/AdAdapter.h"
#include "engine/core/Subscriptions.h"
#include "sdk/ads/AdmobSdk.h"

namespace Tessel {

class Admob : public AdAdapter {
public:
    Admob() = default;
    ~Admob() override;

    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;
    void Dispose() override;

    // What the adapter holds, for tests.
    Sdk::AdMob::BannerView* bannerView() const { return m_BannerView.get(); }
    Sdk::AdMob::InterstitialAd* interstitial() const { return m_Interstitial.get(); }

private:
    void InitNetwork() override;
    void HandleBannerRequest() override;
    void HandleInterstitialRequest() override;
    void HandleRewardedVideoRequest() override;
    void SubscribeBanner();
    void SubscribeInterstitial();
    void SubscribeRewardedVideo();

    std::unique_ptr<Sdk::AdMob::BannerView> m_BannerView;
    std::unique_ptr<Sdk::AdMob::InterstitialAd> m_Interstitial;
    Sdk::AdMob::RewardBasedVideoAd* m_RewardedVideo = nullptr;
    bool m_BannerLoaded = false;
    bool m_HasRewarded = false;
    // The handlers on the shared rewarded-video object, to take off at Dispose.
    Engine::Subscriptions m_RewardedSubscriptions;
};

}  // namespace Tessel
