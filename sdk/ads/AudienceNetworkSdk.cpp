/*
 * Plays Audience Network's banner, interstitial and rewarded video through the shared simulated ad
 * service, with loading, full-screen showing and disposal kept in AdObject. The answer to LoadAd
 * reaches the subclass through RaiseLoaded or RaiseFailed, which call the owner's delegate if one
 * is set. A show needs a valid ad; the full-screen kinds are spent by it, a banner is not.
 * Disposal is final: later loads and shows are refused.
 */
#include "sdk/ads/AudienceNetworkSdk.h"

#include <utility>

namespace Sdk::AudienceNetwork {

namespace {
bool s_Initialized = false;

SimulatedAdService& Service() {
    return SimulatedAdService::Shared();
}

void Call(const Callback& callback) {
    if (callback)
        callback();
}
}  // namespace

void Initialize() {
    s_Initialized = true;
}

bool IsInitialized() {
    return s_Initialized;
}

// --- every ad object ----------------------------------------------------------------------------

AdObject::~AdObject() {
    // The pending answer captures `this` and calls virtual methods, so it must not arrive after
    // destruction. After Dispose the ticket is already 0.
    Service().Cancel(m_Load);
}

void AdObject::LoadAd() {
    if (m_Disposed)
        return;
    Service().LoadInto(
        m_Load, m_Loaded, AdNetwork::AudienceNetwork, m_Kind, [this] { RaiseLoaded(); },
        [this](const SimulatedAdService::LoadOutcome& outcome) { RaiseFailed(outcome.message); });
}

bool AdObject::ShowFullScreen(SimulatedAdService::FullScreenListener listener,
                              const Callback& onImpression) {
    if (!IsValid())
        return false;
    if (!Service().ShowFullScreen(AdNetwork::AudienceNetwork, m_Kind, std::move(listener)))
        return false;
    // Set before the impression callback, so code run from there finds IsValid false and cannot
    // show the ad twice. A refused show has returned by now and leaves the ad valid.
    m_Spent = true;
    Call(onImpression);
    return true;
}

void AdObject::Dispose() {
    if (m_Disposed)
        return;
    m_Disposed = true;
    Service().Cancel(std::exchange(m_Load, 0));
    // Expires the weak pointers made by Delegate, so a screen still open no longer reaches the
    // owner's delegates.
    m_Self.reset();
    if (m_Kind == AdKind::Banner)
        Service().DestroyBanner(AdNetwork::AudienceNetwork);
}

// --- banner -------------------------------------------------------------------------------------

AdView::~AdView() {
    // The base destructor cancels the load but does not take the banner down; Dispose does.
    Dispose();
}

bool AdView::Show(AdPosition) {
    if (!IsValid())
        return false;
    // The banner is not marked spent, so Show can be repeated, and each successful call reports
    // another impression.
    Service().ShowBanner(AdNetwork::AudienceNetwork, [this] { Call(AdViewDidClick); });
    Call(AdViewWillLogImpression);
    return true;
}

void AdView::RaiseLoaded() {
    Call(AdViewDidLoad);
}

void AdView::RaiseFailed(const std::string& error) {
    if (AdViewDidFailWithError)
        AdViewDidFailWithError(error);
}

// --- interstitial -------------------------------------------------------------------------------

bool InterstitialAd::Show() {
    SimulatedAdService::FullScreenListener listener;
    // The delegate is looked up when the click or close happens, so one set after Show still
    // counts.
    listener.onClicked = Delegate(&InterstitialAd::InterstitialAdDidClick);
    listener.onClosed = Delegate(&InterstitialAd::InterstitialAdDidClose);
    return ShowFullScreen(std::move(listener), InterstitialAdWillLogImpression);
}

void InterstitialAd::RaiseLoaded() {
    Call(InterstitialAdDidLoad);
}

void InterstitialAd::RaiseFailed(const std::string& error) {
    if (InterstitialAdDidFailWithError)
        InterstitialAdDidFailWithError(error);
}

// --- rewarded video -----------------------------------------------------------------------------

bool RewardedVideoAd::Show() {
    SimulatedAdService::FullScreenListener listener;
    listener.onClicked = Delegate(&RewardedVideoAd::RewardedVideoAdDidClick);
    listener.onRewarded = Delegate(&RewardedVideoAd::RewardedVideoAdDidSucceed);
    listener.onClosed = Delegate(&RewardedVideoAd::RewardedVideoAdDidClose);
    return ShowFullScreen(std::move(listener), RewardedVideoAdWillLogImpression);
}

void RewardedVideoAd::RaiseLoaded() {
    Call(RewardedVideoAdDidLoad);
}

void RewardedVideoAd::RaiseFailed(const std::string& error) {
    if (RewardedVideoAdDidFailWithError)
        RewardedVideoAdDidFailWithError(error);
}

}  // namespace Sdk::AudienceNetwork
