/*
 * Plays ironSource through one shared Agent that drives the simulated ad service and one shared
 * Events object that carries the results. Banners and interstitials load on request once init has
 * run, while rewarded videos load by themselves: init starts the first load, an empty answer
 * schedules a retry, and closing a video starts the next load. Interstitials and rewarded videos
 * share one showing flag, so the agent has at most one of them open. Failed shows are reported as
 * events, since the show methods return nothing.
 */
#include "sdk/ads/IronSourceSdk.h"

#include <utility>

namespace Sdk::IronSource {

namespace {
SimulatedAdService& Service() {
    return SimulatedAdService::Shared();
}
}  // namespace

Events& Events::Get() {
    static Events events;
    return events;
}

// Adds up the events listed here by hand, so a new event counts only once it is added to the sum.
// Two handlers on the banner's loaded event and one on its clicked event give 3.
size_t Events::HandlerCount() const {
    return onRewardedVideoAvailabilityChangedEvent.Count() + onRewardedVideoAdOpenedEvent.Count() +
           onRewardedVideoAdStartedEvent.Count() + onRewardedVideoAdEndedEvent.Count() +
           onRewardedVideoAdRewardedEvent.Count() + onRewardedVideoAdShowFailedEvent.Count() +
           onRewardedVideoAdClickedEvent.Count() + onRewardedVideoAdClosedEvent.Count() +
           onInterstitialAdReadyEvent.Count() + onInterstitialAdLoadFailedEvent.Count() +
           onInterstitialAdShowSucceededEvent.Count() + onInterstitialAdShowFailedEvent.Count() +
           onInterstitialAdClickedEvent.Count() + onInterstitialAdOpenedEvent.Count() +
           onInterstitialAdClosedEvent.Count() + onBannerAdLoadedEvent.Count() +
           onBannerAdLoadFailedEvent.Count() + onBannerAdClickedEvent.Count() +
           onBannerAdScreenPresentedEvent.Count() + onBannerAdScreenDismissedEvent.Count() +
           onBannerAdLeftApplicationEvent.Count();
}

Agent& Agent::Get() {
    static Agent agent;
    return agent;
}

void Agent::init(const std::string& appKey) {
    m_AppKey = appKey;
    // A repeated call replaces the key above but starts no second rewarded load.
    if (m_Initialized)
        return;
    m_Initialized = true;
    LoadRewarded();
}

void Agent::LoadRewarded() {
    // m_RewardedLoad holds the ticket of either the running load or the retry timer, so a call
    // during the wait between tries does nothing, and one Cancel in Reset covers both cases.
    if (m_RewardedLoad != 0 || m_RewardedAvailable)
        return;
    m_RewardedLoad =
        Service().Load(AdNetwork::IronSource, AdKind::RewardedVideo,
                       [this](const SimulatedAdService::LoadOutcome& outcome) {
                           m_RewardedLoad = 0;
                           if (outcome.filled) {
                               // Raised to true before the event, so a handler can call
                               // showRewardedVideo at once. An empty answer raises no event and
                               // goes on to the retry.
                               m_RewardedAvailable = true;
                               Events::Get().onRewardedVideoAvailabilityChangedEvent.Raise(true);
                               return;
                           }
                           // The SDK keeps trying on its own.
                           m_RewardedLoad = Service().After(kRewardedRetrySeconds, [this] {
                               // Must be zeroed first, or LoadRewarded would take the finished
                               // timer for a load in progress and return, ending the retries.
                               m_RewardedLoad = 0;
                               LoadRewarded();
                           });
                       });
}

void Agent::loadBanner(BannerSize, BannerPosition) {
    if (!m_Initialized)
        return;
    Service().LoadInto(
        m_BannerLoad, m_BannerLoaded, AdNetwork::IronSource, AdKind::Banner,
        [] { Events::Get().onBannerAdLoadedEvent.Raise(); },
        [](const SimulatedAdService::LoadOutcome& outcome) {
            Events::Get().onBannerAdLoadFailedEvent.Raise({outcome.code, outcome.message});
        });
}

void Agent::displayBanner() {
    if (!m_BannerLoaded)
        return;
    Service().ShowBanner(AdNetwork::IronSource, [] {
        Events::Get().onBannerAdClickedEvent.Raise();
        Events::Get().onBannerAdLeftApplicationEvent.Raise();
    });
}

void Agent::destroyBanner() {
    Service().Cancel(std::exchange(m_BannerLoad, 0));
    // Makes displayBanner do nothing until a new banner has loaded.
    m_BannerLoaded = false;
    Service().DestroyBanner(AdNetwork::IronSource);
}

void Agent::loadInterstitial() {
    if (!m_Initialized || m_InterstitialReady)
        return;
    Service().LoadInto(
        m_InterstitialLoad, m_InterstitialReady, AdNetwork::IronSource, AdKind::Interstitial,
        [] { Events::Get().onInterstitialAdReadyEvent.Raise(); },
        [](const SimulatedAdService::LoadOutcome& outcome) {
            Events::Get().onInterstitialAdLoadFailedEvent.Raise({outcome.code, outcome.message});
        });
}

void Agent::showInterstitial() {
    // This covers both no ready ad and an ad of the agent's own still showing, including a
    // rewarded video; both report 509.
    if (!m_InterstitialReady || m_ShowingFullScreen) {
        Events::Get().onInterstitialAdShowFailedEvent.Raise({509, "No ads to show"});
        return;
    }
    SimulatedAdService::FullScreenListener listener;
    listener.onClicked = [] { Events::Get().onInterstitialAdClickedEvent.Raise(); };
    listener.onClosed = [this] {
        m_ShowingFullScreen = false;
        Events::Get().onInterstitialAdClosedEvent.Raise();
    };
    if (!Service().ShowFullScreen(AdNetwork::IronSource, AdKind::Interstitial,
                                  std::move(listener))) {
        // The service refused although an ad was ready. The ready flag is still true, so the same
        // ad can be shown later without a new load.
        Events::Get().onInterstitialAdShowFailedEvent.Raise({520, "Another ad is showing"});
        return;
    }
    m_InterstitialReady = false;
    m_ShowingFullScreen = true;
    Events::Get().onInterstitialAdOpenedEvent.Raise();
    Events::Get().onInterstitialAdShowSucceededEvent.Raise();
}

void Agent::showRewardedVideo() {
    if (!m_RewardedAvailable || m_ShowingFullScreen) {
        Events::Get().onRewardedVideoAdShowFailedEvent.Raise({509, "No ads to show"});
        return;
    }
    SimulatedAdService::FullScreenListener listener;
    listener.onClicked = [] {
        Events::Get().onRewardedVideoAdClickedEvent.Raise(IronSourcePlacement{});
    };
    // The ended event comes before the reward, so handlers see the video finish first. The reward
    // does not wait for the closed event.
    listener.onRewarded = [] {
        Events::Get().onRewardedVideoAdEndedEvent.Raise();
        Events::Get().onRewardedVideoAdRewardedEvent.Raise(IronSourcePlacement{});
    };
    listener.onClosed = [this] {
        // Lowered before the closed event, so a handler may show an interstitial straight from it.
        m_ShowingFullScreen = false;
        Events::Get().onRewardedVideoAdClosedEvent.Raise();
        // This gets past the guard in LoadRewarded because availability was lowered when the show
        // was accepted and the ticket was zeroed when the load filled.
        LoadRewarded();  // the next video starts loading as this one goes
    };
    if (!Service().ShowFullScreen(AdNetwork::IronSource, AdKind::RewardedVideo,
                                  std::move(listener))) {
        Events::Get().onRewardedVideoAdShowFailedEvent.Raise({520, "Another ad is showing"});
        return;
    }
    // Both flags change before the events below, so a handler that calls a show method again gets
    // the 509 failure instead of a second screen.
    m_RewardedAvailable = false;
    m_ShowingFullScreen = true;
    Events::Get().onRewardedVideoAvailabilityChangedEvent.Raise(false);
    Events::Get().onRewardedVideoAdOpenedEvent.Raise();
    Events::Get().onRewardedVideoAdStartedEvent.Raise();
}

void Agent::Reset() {
    // The tickets must be cancelled before the agent is overwritten: afterwards their numbers are
    // lost, and the pending callbacks would write into the fresh state.
    Service().Cancel(std::exchange(m_BannerLoad, 0));
    Service().Cancel(std::exchange(m_InterstitialLoad, 0));
    Service().Cancel(std::exchange(m_RewardedLoad, 0));
    *this = Agent();
    // Assigning in place drops the handlers but keeps the same object, so references obtained from
    // Get stay valid while subscribers have to register again.
    Events::Get() = Events();
}

}  // namespace Sdk::IronSource
