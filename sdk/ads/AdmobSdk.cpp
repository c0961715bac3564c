/*
 * Plays AdMob's banner, interstitial and rewarded video through the shared simulated ad service. A
 * load hands the service the ad's ticket and loaded flag, and the answer comes back as a loaded or
 * failed event; a show then needs the loaded flag. Full-screen shows pass a listener whose
 * callbacks become the ad's events. Banner and interstitial objects cancel their pending load when
 * destroyed, while the rewarded video is one lasting object that is reset instead.
 */
#include "sdk/ads/AdmobSdk.h"

#include <utility>

namespace Sdk::AdMob {

namespace {
bool s_Initialized = false;
SimulatedAdService& Service() {
    return SimulatedAdService::Shared();
}

// An AdMob ad's load: its answer raises the ad's loaded or failed-to-load event.
void LoadThroughService(SimulatedAdService::Ticket& ticket, bool& loaded, AdKind kind,
                        Engine::Event<>& onLoaded,
                        Engine::Event<const std::string&>& onFailedToLoad) {
    // The callbacks hold the ad's events by reference, so a banner or interstitial must cancel
    // this load before it goes away; Destroy does that through the ticket.
    Service().LoadInto(
        ticket, loaded, AdNetwork::AdMob, kind, [&onLoaded] { onLoaded.Raise(); },
        [&onFailedToLoad](const SimulatedAdService::LoadOutcome& outcome) {
            onFailedToLoad.Raise(outcome.message);
        });
}
}  // namespace

void Initialize(const std::function<void()>& onComplete) {
    s_Initialized = true;
    if (onComplete)
        onComplete();
}

bool IsInitialized() {
    return s_Initialized;
}

// --- banner view --------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : m_UnitId(std::move(unitId)), m_Size(size), m_Position(position) {}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    if (m_Destroyed)
        return;
    LoadThroughService(m_Load, m_Loaded, AdKind::Banner, OnAdLoaded, OnAdFailedToLoad);
}

void BannerView::Show() {
    if (m_Destroyed || !m_Loaded)
        return;
    // A tap on the banner opens the ad and sends the player to the advertiser's page, outside
    // the app.
    Service().ShowBanner(AdNetwork::AdMob, [this] {
        OnAdOpening.Raise();
        OnAdLeavingApplication.Raise();
    });
}

void BannerView::Hide() {
    if (!m_Destroyed)
        Service().HideBanner(AdNetwork::AdMob);
}

void BannerView::Destroy() {
    if (m_Destroyed)
        return;
    m_Destroyed = true;
    // Cancelling keeps a late answer from raising events on a banner that is going, and the
    // exchange zeroes the ticket in the same step.
    Service().Cancel(std::exchange(m_Load, 0));
    Service().DestroyBanner(AdNetwork::AdMob);
}

// --- interstitial -------------------------------------------------------------------------------

InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest&) {
    if (m_Destroyed)
        return;
    LoadThroughService(m_Load, m_Loaded, AdKind::Interstitial, OnAdLoaded, OnAdFailedToLoad);
}

void InterstitialAd::Show() {
    if (!IsLoaded() || m_Showing)
        return;
    SimulatedAdService::FullScreenListener listener;
    // The listener may outlive this ad, so it holds a weak pointer to m_Self instead of `this`.
    // Once Destroy resets m_Self, lock() fails and clicks and closing raise nothing.
    std::weak_ptr<InterstitialAd*> self = m_Self;
    listener.onClicked = [self] {
        if (auto ad = self.lock())
            (*ad)->OnAdLeavingApplication.Raise();
    };
    listener.onClosed = [self] {
        if (auto ad = self.lock()) {
            (*ad)->m_Showing = false;
            (*ad)->OnAdClosed.Raise();
        }
    };
    // The flags change after the service accepts: a refused show leaves the ad loaded, so Show can
    // be tried again.
    if (!Service().ShowFullScreen(AdNetwork::AdMob, AdKind::Interstitial, std::move(listener)))
        return;
    m_Loaded = false;  // an interstitial shows once
    m_Showing = true;
    OnAdOpening.Raise();
}

void InterstitialAd::Destroy() {
    if (m_Destroyed)
        return;
    m_Destroyed = true;
    m_Loaded = false;
    Service().Cancel(std::exchange(m_Load, 0));
    m_Self.reset();
}

// --- rewarded video -----------------------------------------------------------------------------

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd ad;
    return ad;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string&) {
    // A call while a video is loaded or a ticket is held is ignored and starts no second load.
    if (m_Loaded || m_Load != 0)
        return;
    LoadThroughService(m_Load, m_Loaded, AdKind::RewardedVideo, OnAdLoaded, OnAdFailedToLoad);
}

void RewardBasedVideoAd::Show() {
    if (!m_Loaded || m_Showing)
        return;
    SimulatedAdService::FullScreenListener listener;
    // Plain `this` is enough here: the object is a function-local static that lives until the
    // program exits.
    listener.onClicked = [this] { OnAdLeavingApplication.Raise(); };
    listener.onRewarded = [this] { OnAdRewarded.Raise(Reward{kRewardAmount, kRewardType}); };
    listener.onClosed = [this] {
        m_Showing = false;
        OnAdClosed.Raise();
    };
    if (!Service().ShowFullScreen(AdNetwork::AdMob, AdKind::RewardedVideo, std::move(listener)))
        return;
    m_Loaded = false;
    m_Showing = true;
    OnAdOpening.Raise();
    OnAdStarted.Raise();
}

void RewardBasedVideoAd::Reset() {
    Service().Cancel(std::exchange(m_Load, 0));
    m_Loaded = false;
    m_Showing = false;
    // The object is shared, so handlers left by an earlier user would still be called after the
    // reset if they stayed.
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdStarted.Clear();
    OnAdRewarded.Clear();
    OnAdClosed.Clear();
    OnAdLeavingApplication.Clear();
}

}  // namespace Sdk::AdMob
