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
    Service().Cancel(m_Load);
}

void AdObject::LoadAd() {
    if (m_Disposed)
        return;
    Service().Cancel(m_Load);
    m_Load = Service().Load(AdNetwork::AudienceNetwork, m_Kind,
                            [this](const SimulatedAdService::LoadOutcome& outcome) {
                                m_Load = 0;
                                m_Loaded = outcome.filled;
                                if (outcome.filled)
                                    RaiseLoaded();
                                else
                                    RaiseFailed(outcome.message);
                            });
}

void AdObject::Dispose() {
    if (m_Disposed)
        return;
    m_Disposed = true;
    Service().Cancel(std::exchange(m_Load, 0));
    m_Self.reset();
    if (m_Kind == AdKind::Banner)
        Service().DestroyBanner(AdNetwork::AudienceNetwork);
}

// --- banner -------------------------------------------------------------------------------------

AdView::~AdView() {
    Dispose();
}

bool AdView::Show(AdPosition) {
    if (!IsValid())
        return false;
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
    if (!IsValid())
        return false;
    std::weak_ptr<AdObject*> self = m_Self;
    auto with = [self](auto member) {
        return [self, member] {
            if (auto object = self.lock())
                Call(static_cast<InterstitialAd*>(*object)->*member);
        };
    };
    SimulatedAdService::FullScreenListener listener;
    listener.onClicked = with(&InterstitialAd::InterstitialAdDidClick);
    listener.onClosed = with(&InterstitialAd::InterstitialAdDidClose);
    if (!Service().ShowFullScreen(AdNetwork::AudienceNetwork, AdKind::Interstitial,
                                  std::move(listener)))
        return false;
    m_Spent = true;
    Call(InterstitialAdWillLogImpression);
    return true;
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
    if (!IsValid())
        return false;
    std::weak_ptr<AdObject*> self = m_Self;
    auto with = [self](auto member) {
        return [self, member] {
            if (auto object = self.lock())
                Call(static_cast<RewardedVideoAd*>(*object)->*member);
        };
    };
    SimulatedAdService::FullScreenListener listener;
    listener.onClicked = with(&RewardedVideoAd::RewardedVideoAdDidClick);
    listener.onRewarded = with(&RewardedVideoAd::RewardedVideoAdDidSucceed);
    listener.onClosed = with(&RewardedVideoAd::RewardedVideoAdDidClose);
    if (!Service().ShowFullScreen(AdNetwork::AudienceNetwork, AdKind::RewardedVideo,
                                  std::move(listener)))
        return false;
    m_Spent = true;
    Call(RewardedVideoAdWillLogImpression);
    return true;
}

void RewardedVideoAd::RaiseLoaded() {
    Call(RewardedVideoAdDidLoad);
}

void RewardedVideoAd::RaiseFailed(const std::string& error) {
    if (RewardedVideoAdDidFailWithError)
        RewardedVideoAdDidFailWithError(error);
}

}  // namespace Sdk::AudienceNetwork
