#include "ads/UnityAds.h"

#include "ads/AdManager.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {
using Sdk::UnityAds::Advertisement;
using Sdk::UnityAds::ShowResult;

void Call(const IAdController::LoadCallback& callback, bool loaded) {
    if (callback)
        callback(loaded);
}
}  // namespace

UnityAds::~UnityAds() {
    Dispose();
}

void UnityAds::Log(std::string_view text) const {
    Logger::d({m_Settings.provider, text});
}

void UnityAds::Init(AdManager* manager, const AdSettingByProvider& settings) {
    m_Manager = manager;
    m_Settings = settings;
    Log("Is Initializing!");
    Advertisement::AddListener(this);
    m_Listening = true;
    Advertisement::Initialize(m_Settings.gameId, false);
    Advertisement::Banner::SetPosition(Sdk::UnityAds::BannerPosition::BOTTOM_CENTER);
}

void UnityAds::RequestBanner(LoadCallback onLoaded) {
    Log("requesting banner!");
    m_OnBannerLoaded = std::move(onLoaded);
    Call(m_OnBannerLoaded, Advertisement::IsReady(m_Settings.bannerId));
}

bool UnityAds::IsBannerLoaded() {
    return Advertisement::IsReady(m_Settings.bannerId);
}

void UnityAds::ShowBanner() {
    if (Advertisement::isInitialized())
        Advertisement::Banner::Show(m_Settings.bannerId);
}

void UnityAds::HideBanner() {
    Advertisement::Banner::Hide(false);
}

void UnityAds::RequestInterstitial(LoadCallback onLoaded) {
    Log("requesting interstitial!");
    m_OnInterstitialLoaded = std::move(onLoaded);
    Call(m_OnInterstitialLoaded, Advertisement::IsReady(m_Settings.interstitialId));
}

bool UnityAds::IsInterstitialLoaded() {
    return Advertisement::IsReady(m_Settings.interstitialId);
}

void UnityAds::ShowInterstitial() {
    Log("Show Interstitial!");
    Advertisement::Show(m_Settings.interstitialId);
}

void UnityAds::RequestRewardedVideo(LoadCallback onLoaded) {
    Log("requesting rewarded video!");
    m_OnVideoRewardedLoaded = std::move(onLoaded);
    Call(m_OnVideoRewardedLoaded, Advertisement::IsReady(m_Settings.rewardedVideoId));
}

bool UnityAds::IsRewardedVideoLoaded() {
    return Advertisement::IsReady(m_Settings.rewardedVideoId);
}

void UnityAds::ShowRewardedVideo() {
    Log("Show Rewarded Video!");
    Advertisement::Show(m_Settings.rewardedVideoId);
}

void UnityAds::OnUnityAdsReady(const std::string& placementId) {
    if (placementId == m_Settings.interstitialId)
        Call(m_OnInterstitialLoaded, true);
    else if (placementId == m_Settings.rewardedVideoId)
        Call(m_OnVideoRewardedLoaded, true);
    else if (placementId == m_Settings.bannerId)
        Call(m_OnBannerLoaded, true);
}

void UnityAds::OnUnityAdsDidFinish(const std::string& placementId, ShowResult result) {
    bool outcome = false;
    if (result == ShowResult::Failed)
        Logger::w({m_Settings.provider, "The ad did not finish due to an error."});
    else
        outcome = result == ShowResult::Finished;
    // A finished interstitial reports nothing.
    if (placementId == m_Settings.rewardedVideoId)
        m_Manager->HandleOnWatchVideoReward(outcome);
}

void UnityAds::Dispose() {
    if (m_Listening) {
        Advertisement::RemoveListener(this);
        m_Listening = false;
    }
    m_OnBannerLoaded = nullptr;
    m_OnInterstitialLoaded = nullptr;
    m_OnVideoRewardedLoaded = nullptr;
}

}  // namespace Tessel
