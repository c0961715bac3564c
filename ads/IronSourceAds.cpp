#include "ads/IronSourceAds.h"

#include <string>

#include "ads/AdManager.h"
#include "foundation/Logger.h"
#include "sdk/ads/IronSourceSdk.h"

namespace Tessel {

namespace {
using namespace Sdk::IronSource;

std::string ErrorText(const char* what, const IronSourceError& error) {
    return std::string(what) + std::to_string(error.getCode()) +
           ", description : " + error.getDescription();
}
}  // namespace

IronSourceAds::~IronSourceAds() {
    Dispose();
}

void IronSourceAds::InitNetwork() {
    Agent& agent = Agent::Get();
    agent.validateIntegration();
    agent.init(m_Settings.gameId);
    m_IsBannerLoaded = false;
    m_HasRewarded = false;
    Subscribe();
}

void IronSourceAds::Subscribe() {
    if (m_Subscribed)
        return;
    m_Subscribed = true;
    Events& events = Events::Get();
    size_t i = 0;
    // Rewarded video.
    m_Handlers[i++] = events.onRewardedVideoAvailabilityChangedEvent.Add([this](bool available) {
        Log(std::string("I got RewardedVideoAvailabilityChangedEvent, value = ") +
            (available ? "True" : "False"));
        Call(m_OnVideoRewardedLoaded, available);
    });
    m_Handlers[i++] = events.onRewardedVideoAdOpenedEvent.Add(
        [this] { Log("I got RewardedVideoAdOpenedEvent"); });
    m_Handlers[i++] = events.onRewardedVideoAdStartedEvent.Add([this] {
        Log("I got RewardedVideoAdStartedEvent");
        m_HasRewarded = false;
    });
    m_Handlers[i++] =
        events.onRewardedVideoAdEndedEvent.Add([this] { Log("I got RewardedVideoAdEndedEvent"); });
    m_Handlers[i++] =
        events.onRewardedVideoAdRewardedEvent.Add([this](const IronSourcePlacement& placement) {
            Log("I got RewardedVideoAdRewardedEvent, amount = " +
                std::to_string(placement.getRewardAmount()) +
                " name = " + placement.getRewardName());
            m_HasRewarded = true;
        });
    m_Handlers[i++] =
        events.onRewardedVideoAdShowFailedEvent.Add([this](const IronSourceError& error) {
            Log(ErrorText("I got RewardedVideoAdShowFailedEvent, code :  ", error));
            m_HasRewarded = false;
        });
    m_Handlers[i++] =
        events.onRewardedVideoAdClickedEvent.Add([this](const IronSourcePlacement& placement) {
            Log("I got RewardedVideoAdClickedEvent, name = " + placement.getRewardName());
            m_Manager->HandleOnAdsClicked();
        });
    m_Handlers[i++] = events.onRewardedVideoAdClosedEvent.Add([this] {
        Log("I got RewardedVideoAdClosedEvent");
        m_Manager->HandleOnWatchVideoReward(m_HasRewarded);
    });
    // Interstitial.
    m_Handlers[i++] = events.onInterstitialAdReadyEvent.Add([this] {
        Log("I got InterstitialAdReadyEvent");
        Call(m_OnInterstitialLoaded, true);
    });
    m_Handlers[i++] =
        events.onInterstitialAdLoadFailedEvent.Add([this](const IronSourceError& error) {
            Log(ErrorText("I got InterstitialAdLoadFailedEvent, code: ", error));
            Call(m_OnInterstitialLoaded, false);
        });
    m_Handlers[i++] = events.onInterstitialAdShowSucceededEvent.Add(
        [this] { Log("I got InterstitialAdShowSucceededEvent"); });
    m_Handlers[i++] =
        events.onInterstitialAdShowFailedEvent.Add([this](const IronSourceError& error) {
            Log(ErrorText("I got InterstitialAdShowFailedEvent, code :  ", error));
        });
    m_Handlers[i++] = events.onInterstitialAdClickedEvent.Add([this] {
        Log("I got InterstitialAdClickedEvent");
        m_Manager->HandleOnAdsClicked();
    });
    m_Handlers[i++] =
        events.onInterstitialAdOpenedEvent.Add([this] { Log("I got InterstitialAdOpenedEvent"); });
    // The manager learns of the close from the focus regain.
    m_Handlers[i++] =
        events.onInterstitialAdClosedEvent.Add([this] { Log("I got InterstitialAdClosedEvent"); });
    // Banner.
    m_Handlers[i++] = events.onBannerAdLoadedEvent.Add([this] {
        Log("Banner loaded!");
        Call(m_OnBannerLoaded, true);
        m_IsBannerLoaded = true;
    });
    m_Handlers[i++] = events.onBannerAdLoadFailedEvent.Add([this](const IronSourceError& error) {
        Logger::d({m_Settings.provider, "Banner failed to load with code: ", error.getCode(),
                   ", description: ", error.getDescription()});
        Call(m_OnBannerLoaded, false);
        m_IsBannerLoaded = false;
    });
    m_Handlers[i++] = events.onBannerAdClickedEvent.Add([this] {
        Log("Banner clicked");
        m_Manager->HandleOnAdsClicked();
    });
    m_Handlers[i++] = events.onBannerAdScreenPresentedEvent.Add(
        [this] { Log("I got BannerAdScreenPresentedEvent"); });
    m_Handlers[i++] = events.onBannerAdScreenDismissedEvent.Add(
        [this] { Log("I got BannerAdScreenDismissedEvent"); });
    m_Handlers[i++] = events.onBannerAdLeftApplicationEvent.Add(
        [this] { Log("I got BannerAdLeftApplicationEvent"); });
}

void IronSourceAds::Unsubscribe() {
    if (!m_Subscribed)
        return;
    m_Subscribed = false;
    Events& events = Events::Get();
    size_t i = 0;
    events.onRewardedVideoAvailabilityChangedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdOpenedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdStartedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdEndedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdRewardedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdShowFailedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdClickedEvent.Remove(m_Handlers[i++]);
    events.onRewardedVideoAdClosedEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdReadyEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdLoadFailedEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdShowSucceededEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdShowFailedEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdClickedEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdOpenedEvent.Remove(m_Handlers[i++]);
    events.onInterstitialAdClosedEvent.Remove(m_Handlers[i++]);
    events.onBannerAdLoadedEvent.Remove(m_Handlers[i++]);
    events.onBannerAdLoadFailedEvent.Remove(m_Handlers[i++]);
    events.onBannerAdClickedEvent.Remove(m_Handlers[i++]);
    events.onBannerAdScreenPresentedEvent.Remove(m_Handlers[i++]);
    events.onBannerAdScreenDismissedEvent.Remove(m_Handlers[i++]);
    events.onBannerAdLeftApplicationEvent.Remove(m_Handlers[i++]);
}

void IronSourceAds::HandleBannerRequest() {
    if (m_OnBannerLoaded && m_IsBannerLoaded) {
        m_OnBannerLoaded(true);
        return;
    }
    Agent::Get().loadBanner(BannerSize::BANNER, BannerPosition::BOTTOM);
}

void IronSourceAds::ShowBanner() {
    Agent::Get().displayBanner();
}

void IronSourceAds::HideBanner() {
    Agent::Get().destroyBanner();
}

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

void IronSourceAds::HandleRewardedVideoRequest() {
    m_HasRewarded = false;
    if (m_OnVideoRewardedLoaded)
        m_OnVideoRewardedLoaded(Agent::Get().isRewardedVideoAvailable());
}

bool IronSourceAds::IsRewardedVideoLoaded() {
    return Agent::Get().isRewardedVideoAvailable();
}

void IronSourceAds::ShowRewardedVideo() {
    Log("Show Rewarded Video!");
    Agent::Get().showRewardedVideo();
}

void IronSourceAds::OnApplicationPause(bool isPaused) {
    Logger::d({"OnApplicationPause", "isPaused", isPaused});
    Agent::Get().onApplicationPause(isPaused);
}

void IronSourceAds::Dispose() {
    DropLoadCallbacks();
    Unsubscribe();
}

}  // namespace Tessel
