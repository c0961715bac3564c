#pragma once
// ironSource as the game uses it, played on the desktop by the simulated ad service: one shared
// agent that loads and shows a banner and an interstitial when asked, keeps a rewarded video
// loaded on its own from its initialisation on (announcing each change of availability), and
// reports everything through 21 shared events. A real binding replaces these classes.
//
// Events are raised on the main thread in a later frame than the call that caused them. Main
// thread only.

#include <string>

#include "engine/core/Event.h"
#include "sdk/ads/SimulatedAdService.h"

namespace Sdk::IronSource {

struct IronSourceError {
    int code = 0;
    std::string description;
    int getCode() const { return code; }
    const std::string& getDescription() const { return description; }
};

struct IronSourcePlacement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "coins";
    int rewardAmount = 10;
    const std::string& getRewardName() const { return rewardName; }
    int getRewardAmount() const { return rewardAmount; }
};

enum class BannerSize { BANNER, LARGE, RECTANGLE, SMART };
enum class BannerPosition { TOP, BOTTOM };

// The 21 events, shared by every listener.
struct Events {
    static Events& Get();

    Engine::Event<bool> onRewardedVideoAvailabilityChangedEvent;
    Engine::Event<> onRewardedVideoAdOpenedEvent;
    Engine::Event<> onRewardedVideoAdStartedEvent;
    Engine::Event<> onRewardedVideoAdEndedEvent;
    Engine::Event<const IronSourcePlacement&> onRewardedVideoAdRewardedEvent;
    Engine::Event<const IronSourceError&> onRewardedVideoAdShowFailedEvent;
    Engine::Event<const IronSourcePlacement&> onRewardedVideoAdClickedEvent;
    Engine::Event<> onRewardedVideoAdClosedEvent;

    Engine::Event<> onInterstitialAdReadyEvent;
    Engine::Event<const IronSourceError&> onInterstitialAdLoadFailedEvent;
    Engine::Event<> onInterstitialAdShowSucceededEvent;
    Engine::Event<const IronSourceError&> onInterstitialAdShowFailedEvent;
    Engine::Event<> onInterstitialAdClickedEvent;
    Engine::Event<> onInterstitialAdOpenedEvent;
    Engine::Event<> onInterstitialAdClosedEvent;

    Engine::Event<> onBannerAdLoadedEvent;
    Engine::Event<const IronSourceError&> onBannerAdLoadFailedEvent;
    Engine::Event<> onBannerAdClickedEvent;
    Engine::Event<> onBannerAdScreenPresentedEvent;
    Engine::Event<> onBannerAdScreenDismissedEvent;
    Engine::Event<> onBannerAdLeftApplicationEvent;

    // Handlers subscribed over all 21 (tests check that an owner leaves none behind).
    size_t HandlerCount() const;
};

class Agent {
public:
    static Agent& Get();
    // Seconds before a failed rewarded load is tried again.
    static constexpr double kRewardedRetrySeconds = 10.0;

    void validateIntegration() { m_Validated = true; }
    void init(const std::string& appKey);
    void loadBanner(BannerSize size, BannerPosition position);
    void displayBanner();
    void destroyBanner();
    void loadInterstitial();
    bool isInterstitialReady() const { return m_InterstitialReady; }
    void showInterstitial();
    bool isRewardedVideoAvailable() const { return m_RewardedAvailable; }
    void showRewardedVideo();
    void onApplicationPause(bool isPaused) { m_Paused = isPaused; }

    const std::string& appKey() const { return m_AppKey; }
    bool IsInitialized() const { return m_Initialized; }
    bool IsPaused() const { return m_Paused; }
    // Forgets everything and every event handler (tests start from a fresh SDK).
    void Reset();

private:
    void LoadRewarded();

    std::string m_AppKey;
    SimulatedAdService::Ticket m_BannerLoad = 0;
    SimulatedAdService::Ticket m_InterstitialLoad = 0;
    SimulatedAdService::Ticket m_RewardedLoad = 0;
    bool m_Validated = false;
    bool m_Initialized = false;
    bool m_Paused = false;
    bool m_BannerLoaded = false;
    bool m_InterstitialReady = false;
    bool m_RewardedAvailable = false;
    bool m_ShowingFullScreen = false;
};

}  // namespace Sdk::IronSource
