/*
 * Drives the shared ironSource agent and turns its events into load callbacks and manager reports.
 * Initialisation starts the agent and then attaches one set of handlers, which serves every later
 * request and show. Requests either answer from the agent's or the adapter's present state or
 * start a load whose result comes back through an event. The reward flag is cleared when a video
 * is shown, set by the reward event and read when the video closes.
 */
#include "ads/IronSourceAds.h"

#include <string>

#include "ads/AdManager.h"
#include "foundation/Logger.h"
#include "sdk/ads/IronSourceSdk.h"

namespace Tessel {

namespace {
using namespace Sdk::IronSource;

// The caller's text has to end with its own separator. Code 7 with description "x" after "failed,
// code: " gives "failed, code: 7, description : x".
std::string ErrorText(const char* what, const IronSourceError& error) {
    return std::string(what) + std::to_string(error.getCode()) +
           ", description : " + error.getDescription();
}
}  // namespace

// The handlers capture this object while the events belong to the SDK and outlive it, so they have
// to be detached before the adapter goes.
IronSourceAds::~IronSourceAds() {
    Dispose();
}

// Both flags are reset before the handlers that change them are attached.
void IronSourceAds::InitNetwork() {
    Agent& agent = Agent::Get();
    agent.validateIntegration();
    agent.init(m_Settings.gameId);
    m_IsBannerLoaded = false;
    m_HasRewarded = false;
    Subscribe();
}

// Does nothing when handlers are already attached. A second set would run each of them twice, so
// one click would be reported to the manager as two.
void IronSourceAds::Subscribe() {
    if (!m_Subscriptions.Empty())
        return;
    Events& events = Events::Get();
    // Rewarded video.
    m_Subscriptions.Add(events.onRewardedVideoAvailabilityChangedEvent, [this](bool available) {
        Log(std::string("I got RewardedVideoAvailabilityChangedEvent, value = ") +
            (available ? "True" : "False"));
        // Passes on losses as well as gains: the same callback may hear true and later false as
        // availability changes.
        Call(m_OnVideoRewardedLoaded, available);
    });
    m_Subscriptions.Add(events.onRewardedVideoAdOpenedEvent,
                        [this] { Log("I got RewardedVideoAdOpenedEvent"); });
    // Clears the flag again at the start of playback, in addition to ShowRewardedVideo.
    m_Subscriptions.Add(events.onRewardedVideoAdStartedEvent, [this] {
        Log("I got RewardedVideoAdStartedEvent");
        m_HasRewarded = false;
    });
    m_Subscriptions.Add(events.onRewardedVideoAdEndedEvent,
                        [this] { Log("I got RewardedVideoAdEndedEvent"); });
    m_Subscriptions.Add(events.onRewardedVideoAdRewardedEvent,
                        [this](const IronSourcePlacement& placement) {
                            Log("I got RewardedVideoAdRewardedEvent, amount = " +
                                std::to_string(placement.getRewardAmount()) +
                                " name = " + placement.getRewardName());
                            // The reward is only noted here; the manager hears of it from the
                            // closed handler. The amount and name are logged and not passed on.
                            m_HasRewarded = true;
                        });
    m_Subscriptions.Add(events.onRewardedVideoAdShowFailedEvent,
                        [this](const IronSourceError& error) {
                            Log(ErrorText("I got RewardedVideoAdShowFailedEvent, code :  ", error));
                            m_HasRewarded = false;
                        });
    m_Subscriptions.Add(
        events.onRewardedVideoAdClickedEvent, [this](const IronSourcePlacement& placement) {
            Log("I got RewardedVideoAdClickedEvent, name = " + placement.getRewardName());
            m_Manager->HandleOnAdsClicked();
        });
    // Reports the flag as it stands at this moment. Started, rewarded, closed gives true; started,
    // closed gives false.
    m_Subscriptions.Add(events.onRewardedVideoAdClosedEvent, [this] {
        Log("I got RewardedVideoAdClosedEvent");
        m_Manager->HandleOnWatchVideoReward(m_HasRewarded);
    });
    // Interstitial.
    m_Subscriptions.Add(events.onInterstitialAdReadyEvent, [this] {
        Log("I got InterstitialAdReadyEvent");
        Call(m_OnInterstitialLoaded, true);
    });
    // The kept callback is not dropped after a failure, so a later ready event can still call it
    // with true.
    m_Subscriptions.Add(events.onInterstitialAdLoadFailedEvent,
                        [this](const IronSourceError& error) {
                            Log(ErrorText("I got InterstitialAdLoadFailedEvent, code: ", error));
                            Call(m_OnInterstitialLoaded, false);
                        });
    m_Subscriptions.Add(events.onInterstitialAdShowSucceededEvent,
                        [this] { Log("I got InterstitialAdShowSucceededEvent"); });
    m_Subscriptions.Add(events.onInterstitialAdShowFailedEvent,
                        [this](const IronSourceError& error) {
                            Log(ErrorText("I got InterstitialAdShowFailedEvent, code :  ", error));
                        });
    m_Subscriptions.Add(events.onInterstitialAdClickedEvent, [this] {
        Log("I got InterstitialAdClickedEvent");
        m_Manager->HandleOnAdsClicked();
    });
    m_Subscriptions.Add(events.onInterstitialAdOpenedEvent,
                        [this] { Log("I got InterstitialAdOpenedEvent"); });
    // The manager learns of the close from the focus regain.
    m_Subscriptions.Add(events.onInterstitialAdClosedEvent,
                        [this] { Log("I got InterstitialAdClosedEvent"); });
    // Banner.
    m_Subscriptions.Add(events.onBannerAdLoadedEvent, [this] {
        Log("Banner loaded!");
        Call(m_OnBannerLoaded, true);
        m_IsBannerLoaded = true;
    });
    m_Subscriptions.Add(events.onBannerAdLoadFailedEvent, [this](const IronSourceError& error) {
        Logger::d({m_Settings.provider, "Banner failed to load with code: ", error.getCode(),
                   ", description: ", error.getDescription()});
        Call(m_OnBannerLoaded, false);
        m_IsBannerLoaded = false;
    });
    m_Subscriptions.Add(events.onBannerAdClickedEvent, [this] {
        Log("Banner clicked");
        m_Manager->HandleOnAdsClicked();
    });
    m_Subscriptions.Add(events.onBannerAdScreenPresentedEvent,
                        [this] { Log("I got BannerAdScreenPresentedEvent"); });
    m_Subscriptions.Add(events.onBannerAdScreenDismissedEvent,
                        [this] { Log("I got BannerAdScreenDismissedEvent"); });
    m_Subscriptions.Add(events.onBannerAdLeftApplicationEvent,
                        [this] { Log("I got BannerAdLeftApplicationEvent"); });
}

void IronSourceAds::Unsubscribe() {
    m_Subscriptions.RemoveAll();
}

// The callback is tested because calling an empty std::function throws. Without a callback the
// request goes on to loadBanner even when a banner is loaded.
void IronSourceAds::HandleBannerRequest() {
    if (m_OnBannerLoaded && m_IsBannerLoaded) {
        m_OnBannerLoaded(true);
        return;
    }
    Agent::Get().loadBanner(BannerSize::BANNER, BannerPosition::BOTTOM);
}

// No position is passed here, since it was fixed in the loadBanner call.
void IronSourceAds::ShowBanner() {
    Agent::Get().displayBanner();
}

void IronSourceAds::HideBanner() {
    Agent::Get().destroyBanner();
}

// As with the banner, the short answer needs both a ready ad and a callback; otherwise a load is
// started and the ready or failed event answers.
void IronSourceAds::HandleInterstitialRequest() {
    if (Agent::Get().isInterstitialReady() && m_OnInterstitialLoaded) {
        m_OnInterstitialLoaded(true);
        return;
    }
    Agent::Get().loadInterstitial();
}

bool IronSourceAds::IsInterstitialLoaded() {
    return Agent::Get().isInterstitialReady();
}

void IronSourceAds::ShowInterstitial() {
    Log("Show Interstitial!");
    Agent::Get().showInterstitial();
}

// False here means not available yet, not that a load failed. A request made too early gets false
// at once, and the same callback gets true when the availability event comes, unless a newer
// request replaced it.
void IronSourceAds::HandleRewardedVideoRequest() {
    if (m_OnVideoRewardedLoaded)
        m_OnVideoRewardedLoaded(Agent::Get().isRewardedVideoAvailable());
}

bool IronSourceAds::IsRewardedVideoLoaded() {
    return Agent::Get().isRewardedVideoAvailable();
}

// Cleared before the show call, so a reward left from the previous video cannot be reported for
// this one.
void IronSourceAds::ShowRewardedVideo() {
    Log("Show Rewarded Video!");
    m_HasRewarded = false;  // the shown video's reward, untouched by later requests
    Agent::Get().showRewardedVideo();
}

void IronSourceAds::OnApplicationPause(bool isPaused) {
    Logger::d({"OnApplicationPause", "isPaused", isPaused});
    Agent::Get().onApplicationPause(isPaused);
}

// Once this has run, network events no longer reach the adapter or the callers' callbacks.
void IronSourceAds::Dispose() {
    DropLoadCallbacks();
    Unsubscribe();
}

}  // namespace Tessel
