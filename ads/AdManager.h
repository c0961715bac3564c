#pragma once
// The one place through which the game asks for advertising. It owns one adapter per ad network
// ("admob", "unity", "facebook", "iron") and, per ad kind, a list of provider names, highest
// priority first. A request walks that list, giving each provider up to 15 s of real time to
// report a loaded ad; a show picks the first provider of the list that holds a loaded ad. Both
// lists and the unit ids are JSON texts in the preferences store, seeded on first use from the
// text resources "ad_priority_settings" and "ad_id_settings" (remote configuration may replace
// them for a later launch; they are read only in Init).
//
// Before it shows an interstitial or rewarded video, and when the player clicks an ad, it writes
// the reason for the coming loss of focus into the game manager's screenType. It tells the game
// of a closed interstitial (once per show: from the network's close report or from the focus
// regain after the show, whichever comes first), a click, and a rewarded outcome (one per show,
// its own, delivered from the frame step after the adapter reported it, never from inside a
// network event).
//
// Call order: Init once per start of the game scene, before any request; shows and queries
// only after Init. Main thread only. The manager writes no log lines; its adapters do.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdSettings.h"
#include "ads/IAdController.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "foundation/Singleton.h"
#include "game/GameTypes.h"

namespace Tessel {

enum class WatchRewardedVideoState { NONE = 0, SKIP = 1, SUCCEED = 2 };

class AdManager : public Singleton<AdManager> {
public:
    static constexpr const char* kTypeName = "Tessel::AdManager";
    // Real seconds a provider has to report a loaded ad before the next one is asked.
    static constexpr double kProviderWaitSeconds = 15.0;
    // The provider names, in the order the adapters are created.
    static constexpr std::array<const char*, 4> kProviderNames = {"admob", "unity", "facebook",
                                                                  "iron"};
    static constexpr const char* kPriorityResource = "ad_priority_settings";
    static constexpr const char* kIdResource = "ad_id_settings";

    using OnWatchVideoReward = Engine::Event<bool>;
    using OnClosedInterstitial = Engine::Event<>;
    using OnAdsClicked = Engine::Event<>;

    OnWatchVideoReward onWatchVideoReward;
    OnClosedInterstitial onClosedInterstitial;
    OnAdsClicked onAdsClicked;

    // Makes the adapter for a provider name. The default makes the four network adapters; tests
    // install their own. Null restores the default.
    using ControllerFactory = std::function<std::unique_ptr<IAdController>(std::string_view)>;
    static void SetControllerFactory(ControllerFactory factory);

    void Init();
    bool HasInitialized() const { return m_HasInitialized; }

    void RequestBanner();
    void ShowBanner();
    // Hides every provider's banner, and one still loading stays hidden when it loads, until
    // the next ShowBanner or RequestBanner.
    void HideBanner();
    bool IsBannerLoaded();
    void RequestInterstitial();
    void ShowInterstitial();
    bool IsInterstitialLoaded();
    void RequestRewardedVideo();
    void ShowRewardedVideo();
    bool IsRewardedVideoLoaded();

    // --- called by the adapters ---------------------------------------------------------------
    void HandleOnAdsClicked();
    // Raises onClosedInterstitial for a network that reports its interstitial's close; the focus
    // regain after that show then raises nothing, so each close is told once.
    void HandleOnClosedInterstitial();
    // The outcome of the shown rewarded video. Each show delivers exactly one outcome, its own:
    // ShowRewardedVideo clears whatever was reported before it, the first report after it
    // counts and a later one is dropped. The AdMob adapter writes the state directly.
    void HandleOnWatchVideoReward(bool succeed);
    void SetWatchRewardedVideoState(WatchRewardedVideoState state);

    // --- what the manager holds ---------------------------------------------------------------
    const AdSettings& settings() const { return m_Settings; }
    const AdPrioritySettings& prioritySettings() const { return m_PrioritySettings; }
    // The adapter of a provider, or null (none before Init, or for an unknown name).
    IAdController* Controller(std::string_view providerName) const;
    bool IsRequestingBanner() const { return m_RequestingBanner; }
    bool IsRequestingInterstitial() const { return m_RequestingInterstitial; }
    bool IsRequestingRewardedVideo() const { return m_RequestingRewardedVideo; }
    bool IsShowingInterstitial() const { return m_ShowingInterstitial; }
    bool IsShowingRewardedVideo() const { return m_ShowingRewardedVideo; }
    WatchRewardedVideoState watchRewardedVideoState() const { return m_WatchRewardedVideoState; }

protected:
    void Awake() override;
    void Update() override;
    void OnFocusChanged(bool hasFocus) override;
    void OnPauseChanged(bool isPaused) override;
    void OnDestroy() override;
    void Release() override;

private:
    enum class Kind { Banner, Interstitial, RewardedVideo };

    void LoadPrioritySettings();
    void LoadIdSettings();
    void DisposeControllers();
    Engine::Routine DoRequestBanner();
    Engine::Routine DoRequestInterstitial();
    Engine::Routine DoRequestRewardedVideo();
    // The walk the three routines share; `requesting` is the kind's flag.
    Engine::Routine DoRequestByPriority(Kind kind, bool* requesting);
    const std::vector<std::string>& PriorityList(Kind kind) const;
    // The first provider of `list` that has an adapter and answers `loaded(adapter)`, or null.
    template <class Loaded>
    IAdController* FirstLoaded(const std::vector<std::string>& list, Loaded loaded) const;
    void SetScreenType(ScreenType type);

    bool m_HasInitialized = false;
    bool m_ControllersCreated = false;
    std::map<std::string, std::unique_ptr<IAdController>, std::less<>> m_AdControllers;
    AdSettings m_Settings;
    AdPrioritySettings m_PrioritySettings;
    bool m_ShowingRewardedVideo = false;
    WatchRewardedVideoState m_WatchRewardedVideoState = WatchRewardedVideoState::NONE;
    bool m_RequestingBanner = false;
    bool m_RequestingInterstitial = false;
    bool m_RequestingRewardedVideo = false;
    bool m_ShowingInterstitial = false;
    // HideBanner was called and no show or request since: a banner that loads now stays hidden.
    bool m_BannerHidden = false;
};

}  // namespace Tessel
