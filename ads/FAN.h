#pragma once
// The Meta Audience Network adapter: a banner view, an interstitial and a rewarded video, each
// an ad object that loads once and is replaced by a fresh one for the next load. Every click is
// reported; the rewarded outcome is the server's validation, reported when the video closes.

#include <memory>
#include <vector>

#include "ads/AdAdapter.h"
#include "sdk/ads/AudienceNetworkSdk.h"

namespace Engine {
class GameObject;
}

namespace Tessel {

class FAN : public AdAdapter {
public:
    FAN() = default;
    ~FAN() override;

    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;
    void Dispose() override;

    Sdk::AudienceNetwork::AdView* bannerAd() const { return m_BannerAd.get(); }
    Sdk::AudienceNetwork::InterstitialAd* interstitialAd() const { return m_InterstitialAd.get(); }
    Sdk::AudienceNetwork::RewardedVideoAd* rewardedVideoAd() const {
        return m_RewardedVideoAd.get();
    }

private:
    void InitNetwork() override;
    void HandleBannerRequest() override;
    void HandleInterstitialRequest() override;
    void HandleRewardedVideoRequest() override;
    // The scene object the ad objects register with: the manager's.
    const Engine::GameObject* Owner() const;

    std::unique_ptr<Sdk::AudienceNetwork::AdView> m_BannerAd;
    std::unique_ptr<Sdk::AudienceNetwork::InterstitialAd> m_InterstitialAd;
    std::unique_ptr<Sdk::AudienceNetwork::RewardedVideoAd> m_RewardedVideoAd;
    bool m_IsBannerLoaded = false;
    bool m_IsInterstitialLoaded = false;
    bool m_InterstitialDidClose = false;
    bool m_IsRewardedVideoLoaded = false;
    bool m_RewardedVideoDidClose = false;
    bool m_HasRewarded = false;
    // Rewarded objects replaced without disposal while they were not loaded: kept until the
    // adapter goes, since nothing disposes them.
    std::vector<std::unique_ptr<Sdk::AudienceNetwork::RewardedVideoAd>> m_ReplacedRewarded;
};

}  // namespace Tessel
