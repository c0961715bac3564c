/*
 * Loads the ad settings, builds the network adapters and routes the game's ad calls to them
 * through a provider list per ad kind. A request runs as a routine that asks the listed adapters
 * in turn and waits on a record their load callback sets; a show later asks the adapters afresh
 * which of them holds an ad. Adapters report back through the Handle methods, and a rewarded
 * outcome is parked in m_WatchRewardedVideoState until Update delivers it and requests the next
 * video. Init has to run before requests, because without adapters a walk finds nobody to ask and
 * ends at once.
 */
#include "ads/AdManager.h"

#include <utility>

#include "ads/Admob.h"
#include "ads/FAN.h"
#include "ads/IronSourceAds.h"
#include "ads/UnityAds.h"
#include "engine/routine/Waits.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/SettingsText.h"
#include "game/GameManager.h"

namespace Tessel {

namespace {

std::unique_ptr<IAdController> MakeNetworkAdapter(std::string_view providerName) {
    if (providerName == "admob")
        return std::make_unique<Admob>();
    if (providerName == "unity")
        return std::make_unique<UnityAds>();
    if (providerName == "facebook")
        return std::make_unique<FAN>();
    if (providerName == "iron")
        return std::make_unique<IronSourceAds>();
    return nullptr;
}

// The function-local static is built on first use, so a factory can be installed before a manager
// exists. While it is empty, Init falls back to MakeNetworkAdapter.
AdManager::ControllerFactory& Factory() {
    static AdManager::ControllerFactory factory;
    return factory;
}

// Reads one settings text: the stored one, or the seeded default. A stored text that cannot be
// read at all is treated as absent (the default is seeded in its place); every problem is one
// warning. Nullopt when no usable text exists: the caller keeps what it had.
template <class Parse>
auto ReadSettings(const char* key, const char* resource, const char* what, Parse parse)
    -> decltype(parse(std::string_view(), std::declval<std::vector<std::string>&>())) {
    auto [text, stored] = ReadSettingsText(key, resource);
    if (text.empty()) {
        Logger::w({what, "are empty in the store and the resource", resource,
                   "is missing or empty; no ads of any kind"});
        return std::nullopt;
    }
    std::vector<std::string> problems;
    auto parsed = parse(text, problems);
    // A parser that returns nullopt must have added a problem, because front() on an empty vector
    // is undefined.
    if (!parsed && stored) {
        Logger::w(
            {what, "stored under", key,
             "are not usable (" + problems.front() + "); treated as absent, using the resource",
             resource});
        text = ReseedSettingsText(key, resource);
        // Without this, the front() below would quote the stored text's problem as the resource's.
        problems.clear();
        parsed = parse(text, problems);
    }
    if (!parsed) {
        Logger::w({what, "from the resource", resource,
                   "are not usable (" + problems.front() + "); no ads of any kind"});
        return std::nullopt;
    }
    // A usable text can still have problems: a priority text without "banner" parses, leaves that
    // list empty and logs one warning here.
    for (const std::string& problem : problems)
        Logger::w({what, problem});
    return parsed;
}

}  // namespace

void AdManager::SetControllerFactory(ControllerFactory factory) {
    Factory() = std::move(factory);
}

void AdManager::Awake() {
    Singleton::Awake();
}

// --- settings and adapters ----------------------------------------------------------------------

void AdManager::Init() {
    // A second Init (the game scene started again) starts from scratch.
    StopAllRoutines();
    // The routines are stopped first because a suspended walk holds a reference into
    // m_PrioritySettings, which may be replaced below. The old adapters go before new ones are
    // made, so the two sets do not overlap.
    DisposeControllers();

    LoadPrioritySettings();
    LoadIdSettings();
    m_AdControllers.clear();
    m_ControllersCreated = true;
    if (m_Settings.settings.empty()) {
        Logger::w("Ad id settings hold no provider; no ad network is started and no ads show");
    } else {
        for (const char* name : kProviderNames) {
            std::unique_ptr<IAdController> controller =
                Factory() ? Factory()(name) : MakeNetworkAdapter(name);
            if (controller == nullptr)
                continue;
            // A provider without an entry gets a copy of the first one: with settings for "admob"
            // alone, the "iron" adapter starts with the admob ids. The adapter enters the map
            // after its Init, so Controller(name) does not find it during that call.
            controller->Init(this, m_Settings.GetAdByProviderName(name));
            m_AdControllers.emplace(name, std::move(controller));
        }
    }
    // A walk stopped above did not reach the line that clears its flag; left true, the flag would
    // make later requests of that kind do nothing.
    m_RequestingBanner = false;
    m_RequestingInterstitial = false;
    m_RequestingRewardedVideo = false;
    m_HasInitialized = true;
}

void AdManager::LoadPrioritySettings() {
    if (auto parsed = ReadSettings(Consts::PREFS_AD_PRIORITY_SETTINGS, kPriorityResource,
                                   "Ad priority settings", ParseAdPrioritySettings))
        m_PrioritySettings = std::move(*parsed);
}

void AdManager::LoadIdSettings() {
    if (auto parsed = ReadSettings(Consts::PREFS_AD_ID_SETTINGS, kIdResource, "Ad id settings",
                                   ParseAdSettings))
        m_Settings.settings = std::move(parsed->settings);
}

// The pointer is good until the adapters are disposed of or released, so fetch it again after
// another Init.
IAdController* AdManager::Controller(std::string_view providerName) const {
    const auto found = m_AdControllers.find(providerName);
    return found != m_AdControllers.end() ? found->second.get() : nullptr;
}

void AdManager::DisposeControllers() {
    for (auto& [name, controller] : m_AdControllers)
        controller->Dispose();
    m_AdControllers.clear();
}

// --- requests -----------------------------------------------------------------------------------

void AdManager::RequestBanner() {
    // Cleared even while a walk is running, so a banner already being loaded shows when it arrives
    // although HideBanner was called earlier.
    m_BannerHidden = false;
    if (!m_RequestingBanner)
        StartRoutine(DoRequestBanner());
}

void AdManager::RequestInterstitial() {
    if (!m_RequestingInterstitial)
        StartRoutine(DoRequestInterstitial());
}

void AdManager::RequestRewardedVideo() {
    if (!m_RequestingRewardedVideo)
        StartRoutine(DoRequestRewardedVideo());
}

Engine::Routine AdManager::DoRequestBanner() {
    return DoRequestByPriority(Kind::Banner, &m_RequestingBanner);
}

Engine::Routine AdManager::DoRequestInterstitial() {
    return DoRequestByPriority(Kind::Interstitial, &m_RequestingInterstitial);
}

Engine::Routine AdManager::DoRequestRewardedVideo() {
    return DoRequestByPriority(Kind::RewardedVideo, &m_RequestingRewardedVideo);
}

const std::vector<std::string>& AdManager::PriorityList(Kind kind) const {
    switch (kind) {
        case Kind::Banner:
            return m_PrioritySettings.banner;
        case Kind::Interstitial:
            return m_PrioritySettings.interstitial;
        case Kind::RewardedVideo:
            break;
    }
    return m_PrioritySettings.rewardedVideo;
}

Engine::Routine AdManager::DoRequestByPriority(Kind kind, bool* requesting) {
    *requesting = true;
    // The reference is held across the waits below, so the list must not change while a walk is
    // suspended.
    const std::vector<std::string>& list = PriorityList(kind);
    const Engine::Clock& clock = GetWorld().GetClock();
    for (size_t position = 0; position < list.size(); ++position) {
        IAdController* controller = Controller(list[position]);
        if (controller == nullptr)
            continue;  // not a provider: asked of nobody, no wait
        // Each attempt has its own record, so a late report from a provider whose time ran out
        // changes nothing.
        auto adLoaded = std::make_shared<bool>(false);
        const double requestTime = clock.RealTime();
        // The callback owns a share of the record because the adapter may keep it after this
        // attempt, or the whole walk, has ended.
        IAdController::LoadCallback onLoaded = [adLoaded](bool loaded) { *adLoaded = loaded; };
        switch (kind) {
            case Kind::Banner:
                controller->RequestBanner(std::move(onLoaded));
                break;
            case Kind::Interstitial:
                controller->RequestInterstitial(std::move(onLoaded));
                break;
            case Kind::RewardedVideo:
                controller->RequestRewardedVideo(std::move(onLoaded));
                break;
        }
        // A report of false does not end the wait, so a failed provider still uses up its 15 s.
        // With {"admob", "iron"} and no ad from either, iron is asked after about 15 s and the
        // flag clears after about 30 s; until then further requests of this kind are ignored.
        co_await Engine::WaitWhile(
            [&] { return !*adLoaded && clock.RealTime() - requestTime < kProviderWaitSeconds; });
        if (*adLoaded) {
            // ShowBanner clears m_BannerHidden, so the flag has to be tested before the call. The
            // other kinds wait for the game to show them.
            if (kind == Kind::Banner && !m_BannerHidden)
                ShowBanner();
            *requesting = false;
            co_return;
        }
    }
    *requesting = false;
}

// --- shows and queries --------------------------------------------------------------------------

template <class Loaded>
IAdController* AdManager::FirstLoaded(const std::vector<std::string>& list, Loaded loaded) const {
    // Goes by the state at this moment, not by who won the last walk. With {"admob", "iron"}, if
    // admob ran out of time, iron loaded and admob's ad arrived later, admob is picked because it
    // stands first.
    for (const std::string& name : list) {
        IAdController* controller = Controller(name);
        if (controller != nullptr && loaded(*controller))
            return controller;
    }
    return nullptr;
}

void AdManager::ShowBanner() {
    m_BannerHidden = false;
    if (IAdController* controller = FirstLoaded(
            m_PrioritySettings.banner, [](IAdController& c) { return c.IsBannerLoaded(); }))
        controller->ShowBanner();
}

void AdManager::HideBanner() {
    m_BannerHidden = true;
    // More than one provider can hold a banner, for instance after a late load, so the hide goes
    // to the whole list and not just to the first loaded one.
    for (const std::string& name : m_PrioritySettings.banner) {
        if (IAdController* controller = Controller(name))
            controller->HideBanner();
    }
}

bool AdManager::IsBannerLoaded() {
    return FirstLoaded(m_PrioritySettings.banner,
                       [](IAdController& c) { return c.IsBannerLoaded(); }) != nullptr;
}

void AdManager::ShowInterstitial() {
    IAdController* controller = FirstLoaded(
        m_PrioritySettings.interstitial, [](IAdController& c) { return c.IsInterstitialLoaded(); });
    if (controller == nullptr)
        return;
    controller->ShowInterstitial();
    SetScreenType(ScreenType::SHOWING_ADS);
    m_ShowingInterstitial = true;
}

bool AdManager::IsInterstitialLoaded() {
    return FirstLoaded(m_PrioritySettings.interstitial,
                       [](IAdController& c) { return c.IsInterstitialLoaded(); }) != nullptr;
}

void AdManager::ShowRewardedVideo() {
    IAdController* controller = FirstLoaded(m_PrioritySettings.rewardedVideo, [](IAdController& c) {
        return c.IsRewardedVideoLoaded();
    });
    if (controller == nullptr)
        return;
    m_ShowingRewardedVideo = true;
    // This show's outcome is the first one reported from here on; nothing left over from
    // before counts.
    m_WatchRewardedVideoState = WatchRewardedVideoState::NONE;
    SetScreenType(ScreenType::SHOWING_ADS);
    // Called last, so an outcome reported from inside the call already finds the flag set and the
    // state at NONE, and counts for this show.
    controller->ShowRewardedVideo();
}

bool AdManager::IsRewardedVideoLoaded() {
    return FirstLoaded(m_PrioritySettings.rewardedVideo,
                       [](IAdController& c) { return c.IsRewardedVideoLoaded(); }) != nullptr;
}

void AdManager::SetScreenType(ScreenType type) {
    // Asking only when one is registered: an ad must never create a game manager.
    if (GameManager::s_InstanceExists())
        GameManager::Instance()->screenType(type);
}

// --- reports from the adapters ------------------------------------------------------------------

void AdManager::HandleOnAdsClicked() {
    onAdsClicked.Raise();
    SetScreenType(ScreenType::CLICKED_ADS);
}

void AdManager::HandleOnClosedInterstitial() {
    // The network's own report of the close and the focus regain after it are one close: once
    // the network has told, the regain tells nobody.
    m_ShowingInterstitial = false;
    // Raised after the flag is cleared, so a listener that shows another interstitial from here
    // keeps the flag its show sets.
    onClosedInterstitial.Raise();
}

void AdManager::HandleOnWatchVideoReward(bool succeed) {
    SetWatchRewardedVideoState(succeed ? WatchRewardedVideoState::SUCCEED
                                       : WatchRewardedVideoState::SKIP);
}

void AdManager::SetWatchRewardedVideoState(WatchRewardedVideoState state) {
    // One outcome per show, its own: the shown video's first report counts, a later one before
    // its delivery is dropped. A report with no video showing is left to be cleared by the next
    // show, never delivered for it.
    if (m_ShowingRewardedVideo && m_WatchRewardedVideoState != WatchRewardedVideoState::NONE)
        return;
    // If SUCCEED and then SKIP arrive before the next Update, the SKIP is turned away above and
    // the game hears true. A SKIP that comes after the delivery is stored here, but Update ignores
    // it because no video is showing.
    m_WatchRewardedVideoState = state;
}

// --- engine steps -------------------------------------------------------------------------------

void AdManager::Update() {
    if (!m_ShowingRewardedVideo || m_WatchRewardedVideoState == WatchRewardedVideoState::NONE)
        return;
    const bool succeed = m_WatchRewardedVideoState == WatchRewardedVideoState::SUCCEED;
    onWatchVideoReward.Raise(succeed);
    m_ShowingRewardedVideo = false;
    m_WatchRewardedVideoState = WatchRewardedVideoState::NONE;
    RequestRewardedVideo();
}

// Losing focus leaves the flag alone, because && does not evaluate the exchange when hasFocus is
// false. The first regain takes the flag and raises the event; a second one finds it false.
void AdManager::OnFocusChanged(bool hasFocus) {
    // The interstitial shown before the focus went, unless its network reported the close.
    if (hasFocus && std::exchange(m_ShowingInterstitial, false))
        onClosedInterstitial.Raise();
}

void AdManager::OnPauseChanged(bool isPaused) {
    if (!m_ControllersCreated)
        return;
    for (auto& [name, controller] : m_AdControllers)
        controller->OnApplicationPause(isPaused);
}

// The adapters hold a raw pointer to this manager and may call it from network events, so they go
// before the base step.
void AdManager::OnDestroy() {
    DisposeControllers();
    Singleton::OnDestroy();
}

void AdManager::Release() {
    m_AdControllers.clear();
    onWatchVideoReward.Clear();
    onClosedInterstitial.Clear();
    onAdsClicked.Clear();
    m_Settings.settings.clear();
    m_PrioritySettings = {};
}

}  // namespace Tessel
