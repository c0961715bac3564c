/*
 * Keeps the listeners, placements and flags in one process-wide State and drives the simulated ad
 * service from it. A placement goes from idle to loading to ready, and back to idle when a
 * full-screen show starts. IsReady creates the entry and starts the load, and both kinds of show
 * go through it. Callbacks from the service carry the placement id and look the entry up again,
 * then pass the news to the listeners.
 */
#include "sdk/ads/UnityAdsSdk.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace Sdk::UnityAds {

namespace {

// A non-zero load means something is pending: either a load or the wait before a retry. Both share
// the field, so either one keeps a second load from starting.
struct Placement {
    SimulatedAdService::Ticket load = 0;
    bool ready = false;
};

struct State {
    std::vector<IUnityAdsListener*> listeners;
    std::map<std::string, Placement> placements;
    std::string gameId;
    BannerPosition bannerPosition = BannerPosition::BOTTOM_CENTER;
    bool initialized = false;
    bool showing = false;
};

State& Sdk() {
    static State state;
    return state;
}

SimulatedAdService& Service() {
    return SimulatedAdService::Shared();
}

// Listeners may remove themselves while being told.
template <class Tell>
void TellListeners(Tell tell) {
    // Works on a copy, since adding or removing a listener would invalidate iterators into the
    // live list. The check against the live list skips a listener that an earlier one removed; one
    // added meanwhile waits for the next event.
    const std::vector<IUnityAdsListener*> listeners = Sdk().listeners;
    for (IUnityAdsListener* listener : listeners) {
        const auto& current = Sdk().listeners;
        if (std::find(current.begin(), current.end(), listener) != current.end())
            tell(*listener);
    }
}

// Declared ahead because Retry and Load call each other.
void Load(const std::string& placementId);

void Retry(const std::string& placementId) {
    Placement& placement = Sdk().placements[placementId];
    placement.load = Service().After(Advertisement::kRetrySeconds, [placementId] {
        // Cleared before Load, which would otherwise take the finished wait for a pending load and
        // return.
        Sdk().placements[placementId].load = 0;
        Load(placementId);
    });
}

void Load(const std::string& placementId) {
    Placement& placement = Sdk().placements[placementId];
    // Makes Load harmless to repeat, so callers need not check the state first.
    if (!Sdk().initialized || placement.ready || placement.load != 0)
        return;
    placement.load = Service().Load(AdNetwork::UnityAds, Advertisement::KindOf(placementId),
                                    [placementId](const SimulatedAdService::LoadOutcome& outcome) {
                                        Placement& answered = Sdk().placements[placementId];
                                        answered.load = 0;
                                        if (!outcome.filled) {
                                            TellListeners([&](IUnityAdsListener& listener) {
                                                listener.OnUnityAdsDidError(outcome.message);
                                            });
                                            Retry(placementId);
                                            return;
                                        }
                                        // Set before the listeners hear of it, so one that calls
                                        // Show from OnUnityAdsReady finds the placement ready.
                                        answered.ready = true;
                                        TellListeners([&](IUnityAdsListener& listener) {
                                            listener.OnUnityAdsReady(placementId);
                                        });
                                    });
}

}  // namespace

// Duplicates are kept: a listener added twice is told twice, and RemoveListener takes out both
// entries.
void Advertisement::AddListener(IUnityAdsListener* listener) {
    if (listener != nullptr)
        Sdk().listeners.push_back(listener);
}

void Advertisement::RemoveListener(IUnityAdsListener* listener) {
    auto& listeners = Sdk().listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// A later call only replaces the game id. The first one also starts loading the placements that
// were asked about before initialisation, whose entries IsReady left behind.
void Advertisement::Initialize(const std::string& gameId, bool) {
    Sdk().gameId = gameId;
    if (Sdk().initialized)
        return;
    Sdk().initialized = true;
    for (auto& [placementId, placement] : Sdk().placements)
        Load(placementId);
}

bool Advertisement::isInitialized() {
    return Sdk().initialized;
}

bool Advertisement::IsReady(const std::string& placementId) {
    if (placementId.empty())
        return false;
    // Read before Load, so the call that starts a load answers false.
    const bool ready = Sdk().placements[placementId].ready;
    Load(placementId);
    return ready;
}

void Advertisement::Show(const std::string& placementId) {
    if (!IsReady(placementId) || Sdk().showing) {
        TellListeners([&](IUnityAdsListener& listener) {
            listener.OnUnityAdsDidError("Placement " + placementId + " is not ready");
        });
        return;
    }
    const AdKind kind = KindOf(placementId);
    // Shared by the two callbacks below, which outlive this call: one sets it, the other reads it
    // on closing.
    auto rewarded = std::make_shared<bool>(false);
    SimulatedAdService::FullScreenListener events;
    events.onRewarded = [rewarded] { *rewarded = true; };
    events.onClosed = [placementId, kind, rewarded] {
        // Cleared before the listeners are told, so one of them can show another ready placement
        // from OnUnityAdsDidFinish.
        Sdk().showing = false;
        // Only a rewarded video closed before its reward counts as Skipped; an interstitial is
        // Finished however soon it closes.
        const ShowResult result = kind == AdKind::RewardedVideo && !*rewarded
                                      ? ShowResult::Skipped
                                      : ShowResult::Finished;
        TellListeners([&](IUnityAdsListener& listener) {
            listener.OnUnityAdsDidFinish(placementId, result);
        });
        Load(placementId);  // the SDK readies the placement again on its own
    };
    // The placement is used up only once the service accepts the show; a refusal leaves it ready.
    if (!Service().ShowFullScreen(AdNetwork::UnityAds, kind, std::move(events)))
        return;
    Sdk().placements[placementId].ready = false;
    Sdk().showing = true;
    TellListeners([&](IUnityAdsListener& listener) { listener.OnUnityAdsDidStart(placementId); });
}

void Advertisement::Banner::SetPosition(BannerPosition position) {
    Sdk().bannerPosition = position;
}

void Advertisement::Banner::Show(const std::string& placementId, BannerOptions options) {
    // An unready banner shows nothing, but the question has started its load, so a later call can
    // succeed. Showing a banner does not use up its placement.
    if (!IsReady(placementId))
        return;
    Service().ShowBanner(AdNetwork::UnityAds, std::move(options.clickCallback));
}

void Advertisement::Banner::Hide(bool destroy) {
    if (destroy)
        Service().DestroyBanner(AdNetwork::UnityAds);
    else
        Service().HideBanner(AdNetwork::UnityAds);
}

// Case is ignored and "banner" is tested first, so "Rewarded_Banner" is a banner. The unsigned
// char parameter matters because std::tolower is undefined for negative values.
AdKind Advertisement::KindOf(const std::string& placementId) {
    std::string lower = placementId;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("banner") != std::string::npos)
        return AdKind::Banner;
    if (lower.find("rewarded") != std::string::npos)
        return AdKind::RewardedVideo;
    return AdKind::Interstitial;
}

const std::string& Advertisement::gameId() {
    return Sdk().gameId;
}

size_t Advertisement::ListenerCount() {
    return Sdk().listeners.size();
}

void Advertisement::Reset() {
    // Pending callbacks are cancelled while their tickets are still known; one that fired later
    // would create its entry again in the fresh state.
    for (auto& [placementId, placement] : Sdk().placements)
        Service().Cancel(placement.load);
    Sdk() = State{};
}

}  // namespace Sdk::UnityAds
