#pragma once
// The ironSource adapter. The SDK is one shared agent with 21 shared events; the adapter holds
// no ad objects. Banner and interstitial load when asked; the rewarded video is loaded by the
// SDK on its own, so a rewarded request answers at once with the current availability and
// later changes arrive through the availability event.

#include <array>
#include <string_view>

#include "ads/IAdController.h"
#include "engine/core/Event.h"

namespace Tessel {

class IronSourceAds : public IAdController {
public:
    IronSourceAds() = default;
    ~IronSourceAds() override;

    void Init(AdManager* manager, const AdSettingByProvider& settings) override;
    void RequestBanner(LoadCallback onLoaded) override;
    bool IsBannerLoaded() override { return m_IsBannerLoaded; }
    void ShowBanner() override;
    void HideBanner() override;
    void RequestInterstitial(LoadCallback onLoaded) override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    void RequestRewardedVideo(LoadCallback onLoaded) override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool isPaused) override;
    void Dispose() override;

private:
    void Log(std::string_view text) const;
    void Subscribe();
    void Unsubscribe();

    bool m_IsBannerLoaded = false;
    bool m_HasRewarded = false;
    AdSettingByProvider m_Settings;
    LoadCallback m_OnBannerLoaded;
    LoadCallback m_OnInterstitialLoaded;
    LoadCallback m_OnVideoRewardedLoaded;
    AdManager* m_Manager = nullptr;
    bool m_Subscribed = false;
    std::array<Engine::Event<>::Id, 21> m_Handlers{};
};

}  // namespace Tessel
