/*
 * Maps three Unity Ads placements to the banner, interstitial and rewarded kinds. Requests and
 * loaded checks both ask the SDK whether the placement is ready; the listener methods deliver
 * later readiness and the end of a video. Initialisation registers the adapter as listener, and
 * Dispose undoes that.
 */
#include "ads/UnityAds.h"

#include "ads/AdManager.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {
using Sdk::UnityAds::Advertisement;
using Sdk::UnityAds::ShowResult;
}  // namespace

UnityAds::~UnityAds() {
    Dispose();
}

// The listener is added before Initialize so that no ready event is missed.
void UnityAds::InitNetwork() {
    Advertisement::AddListener(this);
    m_Listening = true;
    Advertisement::Initialize(m_Settings.gameId, false);
    Advertisement::Banner::SetPosition(Sdk::UnityAds::BannerPosition::BOTTOM_CENTER);
}

void UnityAds::HandleBannerRequest() {
    Call(m_OnBannerLoaded, Advertisement::IsReady(m_Settings.bannerId));
}

bool UnityAds::IsBannerLoaded() {
    return Advertisement::IsReady(m_Settings.bannerId);
}

void UnityAds::ShowBanner() {
    if (!Advertisement::isInitialized())
        return;
    // A tap sends the player to the advertiser: the return is not a plain focus regain.
    Sdk::UnityAds::BannerOptions options;
    // The token is tested before anything else because the captured adapter may already be
    // destroyed when the tap comes.
    options.clickCallback = [this, alive = std::weak_ptr<int>(m_Alive)] {
        if (alive.expired())
            return;  // the banner outlived a disposed adapter
        Log("Banner clicked");
        m_Manager->HandleOnAdsClicked();
    };
    Advertisement::Banner::Show(m_Settings.bannerId, std::move(options));
}

// False hides the banner without destroying it.
void UnityAds::HideBanner() {
    Advertisement::Banner::Hide(false);
}

void UnityAds::HandleInterstitialRequest() {
    Call(m_OnInterstitialLoaded, Advertisement::IsReady(m_Settings.interstitialId));
}

bool UnityAds::IsInterstitialLoaded() {
    return Advertisement::IsReady(m_Settings.interstitialId);
}

void UnityAds::ShowInterstitial() {
    Log("Show Interstitial!");
    Advertisement::Show(m_Settings.interstitialId);
}

void UnityAds::HandleRewardedVideoRequest() {
    Call(m_OnVideoRewardedLoaded, Advertisement::IsReady(m_Settings.rewardedVideoId));
}

bool UnityAds::IsRewardedVideoLoaded() {
    return Advertisement::IsReady(m_Settings.rewardedVideoId);
}

void UnityAds::ShowRewardedVideo() {
    Log("Show Rewarded Video!");
    Advertisement::Show(m_Settings.rewardedVideoId);
}

// Ids are compared in this order and the first match wins, so each kind needs its own placement
// id. Unknown ids are ignored.
void UnityAds::OnUnityAdsReady(const std::string& placementId) {
    if (placementId == m_Settings.interstitialId)
        Call(m_OnInterstitialLoaded, true);
    else if (placementId == m_Settings.rewardedVideoId)
        Call(m_OnVideoRewardedLoaded, true);
    else if (placementId == m_Settings.bannerId)
        Call(m_OnBannerLoaded, true);
}

// Only Finished earns a reward: a skipped or failed rewarded video reports false.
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

// The flag limits RemoveListener to one call per registration, since the destructor runs this
// again after an explicit Dispose.
void UnityAds::Dispose() {
    if (m_Listening) {
        Advertisement::RemoveListener(this);
        m_Listening = false;
    }
    m_Alive.reset();
    DropLoadCallbacks();
}

}  // namespace Tessel
