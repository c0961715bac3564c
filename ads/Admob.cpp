/*
 * Runs AdMob's banner, interstitial and rewarded video for the manager, turning SDK events into
 * load callbacks and manager reports. A request answers at once when an ad is ready; otherwise it
 * starts a load whose event calls the callback kept by AdAdapter. The banner view and the
 * interstitial belong to the adapter and are replaced for a new load, while the rewarded object is
 * shared, so its handlers are attached once and taken off in Dispose.
 */
#include "ads/Admob.h"

#include <string>

#include "ads/AdManager.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {
using namespace Sdk::AdMob;
}  // namespace

// Without this, an adapter destroyed before a Dispose would leave handlers holding a dead `this`
// on the shared rewarded object. A second Dispose finds m_RewardedVideo null and just clears the
// callbacks again.
Admob::~Admob() {
    Dispose();
}

void Admob::InitNetwork() {
    Initialize([] {});
}

// --- banner -------------------------------------------------------------------------------------

void Admob::HandleBannerRequest() {
    if (IsBannerLoaded()) {
        Call(m_OnBannerLoaded, true);
        return;
    }
    m_BannerLoaded = false;
    // The assignment below frees the old view only after the new one exists, so the old one is
    // destroyed first. A load it had not finished is lost with it.
    if (m_BannerView != nullptr)
        m_BannerView->Destroy();
    m_BannerView = std::make_unique<BannerView>(
        m_Settings.bannerId,
        AdSize::AnchoredAdaptiveBannerForCurrentOrientation(AdSize::kFullWidth),
        AdPosition::Bottom);
    // Handlers go on before LoadAd, so a result reported from inside that call is not missed.
    SubscribeBanner();
    m_BannerView->LoadAd(AdRequest::Default());
}

void Admob::SubscribeBanner() {
    BannerView& view = *m_BannerView;
    view.OnAdLoaded.Add([this] {
        Log("Banner HandleAdLoaded event received");
        m_BannerLoaded = true;
        Call(m_OnBannerLoaded, true);
    });
    view.OnAdFailedToLoad.Add([this](const std::string& message) {
        Log("Banner HandleFailedToReceiveAd event received with message: " + message);
        m_BannerLoaded = false;
        Call(m_OnBannerLoaded, false);
    });
    view.OnAdOpening.Add([this] { Log("HandleAdOpened event received"); });
    // Destroy is used and not a reset, because this handler belongs to the view and runs from its
    // event; freeing the view here would free the running handler.
    view.OnAdClosed.Add([this] {
        Log("HandleAdClosed event received");
        // The view goes; the adapter keeps its reference and loaded flag as they were.
        if (m_BannerView != nullptr)
            m_BannerView->Destroy();
    });
    view.OnAdLeavingApplication.Add([this] {
        Log("HandleAdLeftApplication event received");
        m_Manager->HandleOnAdsClicked();
    });
}

// After a load and a close, m_BannerLoaded is still true and the pointer still set; IsDestroyed()
// turns the answer to false, and the next request builds a new view.
bool Admob::IsBannerLoaded() {
    // A view destroyed by its closed event cannot show again: it counts as not loaded.
    return m_BannerLoaded && m_BannerView != nullptr && !m_BannerView->IsDestroyed();
}

void Admob::ShowBanner() {
    if (m_BannerView != nullptr)
        m_BannerView->Show();
}

void Admob::HideBanner() {
    if (m_BannerView != nullptr)
        m_BannerView->Hide();
}

// --- interstitial -------------------------------------------------------------------------------

void Admob::HandleInterstitialRequest() {
    if (m_Interstitial != nullptr && m_Interstitial->IsLoaded()) {
        Call(m_OnInterstitialLoaded, true);
        return;
    }
    // An ad that is still loading is dropped here too, so a repeated request starts the load over.
    if (m_Interstitial != nullptr) {
        m_Interstitial->Destroy();
        m_Interstitial.reset();
    }
    m_Interstitial = std::make_unique<InterstitialAd>(m_Settings.interstitialId);
    SubscribeInterstitial();
    m_Interstitial->LoadAd(AdRequest::Default());
}

void Admob::SubscribeInterstitial() {
    InterstitialAd& ad = *m_Interstitial;
    ad.OnAdLoaded.Add([this] {
        Log("Interstitial HandleAdLoaded event received");
        Call(m_OnInterstitialLoaded, true);
    });
    ad.OnAdFailedToLoad.Add([this](const std::string& message) {
        Log("Interstitial HandleFailedToReceiveAd event received with message: " + message);
        Call(m_OnInterstitialLoaded, false);
    });
    ad.OnAdOpening.Add([this] { Log("Interstitial HandleAdOpened event received"); });
    ad.OnAdClosed.Add([this] {
        Log("Interstitial HandleAdClosed event received");
        m_Manager->HandleOnClosedInterstitial();
    });
    ad.OnAdLeavingApplication.Add([this] {
        Log("Interstitial HandleAdLeftApplication event received");
        m_Manager->HandleOnAdsClicked();
    });
}

bool Admob::IsInterstitialLoaded() {
    return m_Interstitial != nullptr && m_Interstitial->IsLoaded();
}

void Admob::ShowInterstitial() {
    Log("Show Interstitial!");
    if (m_Interstitial != nullptr)
        m_Interstitial->Show();
}

// --- rewarded video -----------------------------------------------------------------------------

void Admob::HandleRewardedVideoRequest() {
    // The null pointer also marks that no handlers are attached. Without the check, each request
    // would add another set and one event would be handled several times.
    if (m_RewardedVideo == nullptr) {
        m_RewardedVideo = &RewardBasedVideoAd::Instance();
        SubscribeRewardedVideo();
    }
    if (!m_RewardedVideo->IsLoaded()) {
        m_RewardedVideo->LoadAd(AdRequest::Default(), m_Settings.rewardedVideoId);
    } else {
        Call(m_OnVideoRewardedLoaded, true);
    }
}

void Admob::SubscribeRewardedVideo() {
    RewardBasedVideoAd& video = *m_RewardedVideo;
    m_RewardedSubscriptions.Add(video.OnAdLoaded, [this] {
        Log("HandleRewardBasedVideoLoaded event received");
        Call(m_OnVideoRewardedLoaded, true);
    });
    m_RewardedSubscriptions.Add(video.OnAdFailedToLoad, [this](const std::string& message) {
        Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
        Call(m_OnVideoRewardedLoaded, false);
    });
    m_RewardedSubscriptions.Add(video.OnAdOpening,
                                [this] { Log("HandleRewardBasedVideoOpened event received"); });
    m_RewardedSubscriptions.Add(video.OnAdStarted,
                                [this] { Log("HandleRewardBasedVideoStarted event received"); });
    // A reward followed by a close gives the manager SUCCEED alone; a close without a reward gives
    // SKIP, which reaches the game as false. m_HasRewarded still holds at the close even when
    // Update has already delivered the reward and reset the manager's state.
    m_RewardedSubscriptions.Add(video.OnAdRewarded, [this](const Reward& reward) {
        m_HasRewarded = true;
        m_Manager->SetWatchRewardedVideoState(WatchRewardedVideoState::SUCCEED);
        Log("HandleRewardBasedVideoRewarded event received for " +
            fmt::format("{}", reward.amount) + " " + reward.type);
    });
    m_RewardedSubscriptions.Add(video.OnAdClosed, [this] {
        Log("HandleRewardBasedVideoClosed event received");
        if (!m_HasRewarded)
            m_Manager->SetWatchRewardedVideoState(WatchRewardedVideoState::SKIP);
    });
    m_RewardedSubscriptions.Add(video.OnAdLeavingApplication, [this] {
        Log("HandleRewardBasedVideoLeftApplication event received");
    });
}

bool Admob::IsRewardedVideoLoaded() {
    return m_RewardedVideo != nullptr && m_RewardedVideo->IsLoaded();
}

void Admob::ShowRewardedVideo() {
    Log("Show Rewarded Video!");
    // The reward flag is the shown video's: a request for the next one (made as soon as this
    // one's reward is delivered, while it still plays) leaves it alone.
    m_HasRewarded = false;
    if (m_RewardedVideo != nullptr)
        m_RewardedVideo->Show();
}

// Setting the pointer to null lets a later request attach the handlers again. The banner view and
// the interstitial stay until the adapter is destroyed; with the callbacks dropped, a late load
// event of theirs calls nobody.
void Admob::Dispose() {
    if (m_RewardedVideo != nullptr) {
        m_RewardedSubscriptions.RemoveAll();
        m_RewardedVideo = nullptr;
    }
    DropLoadCallbacks();
}

}  // namespace Tessel
