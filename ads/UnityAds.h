#pragma once
// The Unity Ads adapter. It never asks the SDK to load: the SDK readies its placements itself
// after initialisation and says so through its ready event, to which the adapter listens. So a
// request answers at once with whether the kind's placement is ready, and later through the
// ready event. A tap on its banner reports a click (the player goes to the advertiser); a
// rewarded outcome is the finish result of the rewarded placement.

#include <memory>
#include <string>

#include "ads/AdAdapter.h"
#include "sdk/ads/UnityAdsSdk.h"

namespace Tessel {

class UnityAds : public AdAdapter, public Sdk::UnityAds::IUnityAdsListener {
public:
    UnityAds() = default;
    ~UnityAds() override;

    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;
    void Dispose() override;

    // --- the SDK's listener ---------------------------------------------------------------------
    void OnUnityAdsReady(const std::string& placementId) override;
    void OnUnityAdsDidError(const std::string&) override {}
    void OnUnityAdsDidStart(const std::string&) override {}
    void OnUnityAdsDidFinish(const std::string& placementId,
                             Sdk::UnityAds::ShowResult result) override;

private:
    void InitNetwork() override;
    void HandleBannerRequest() override;
    void HandleInterstitialRequest() override;
    void HandleRewardedVideoRequest() override;

    bool m_Listening = false;
    // Expires at Dispose, so a banner tap after it reaches nobody.
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

}  // namespace Tessel
