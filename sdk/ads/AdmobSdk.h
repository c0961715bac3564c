#pragma once
// Google AdMob as the game uses it, played on the desktop by the simulated ad service: the
// SDK's initialisation, banner views, interstitials and the one shared rewarded-video object,
// each with the events the real ones raise. A real binding replaces these classes where the
// app is put together.
//
// Ads load only when asked (LoadAd); a banner shows only when told to (Show). An interstitial
// is spent by its show: it is no longer loaded afterwards and a new one must be made. Events
// are raised on the main thread, in a later frame than the call that caused them. Main thread
// only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/ads/SimulatedAdService.h"

namespace Sdk::AdMob {

struct AdRequest {
    static AdRequest Default() { return {}; }
};

enum class AdPosition { Top, Bottom };

// Sizes in density-independent pixels; a width of kFullWidth spans the screen.
struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 320;
    int height = 50;
    bool adaptive = false;

    static AdSize Banner() { return {320, 50, false}; }
    // The anchored adaptive banner for the current orientation at `width`.
    static AdSize AnchoredAdaptiveBannerForCurrentOrientation(int width) {
        return {width, 0, true};
    }
};

// Initialises the SDK; `onComplete` (may be empty) runs when it is ready, inside the call here.
void Initialize(const std::function<void()>& onComplete);
bool IsInitialized();

// The reward a rewarded video grants.
struct Reward {
    double amount = 0.0;
    std::string type;
};

class BannerView {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Engine::Event<> OnAdLoaded;
    Engine::Event<const std::string&> OnAdFailedToLoad;  // the message
    Engine::Event<> OnAdOpening;
    Engine::Event<> OnAdClosed;
    Engine::Event<> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes the banner off the screen for good; later calls do nothing.
    void Destroy();

    const std::string& unitId() const { return m_UnitId; }
    AdSize size() const { return m_Size; }
    AdPosition position() const { return m_Position; }
    bool IsDestroyed() const { return m_Destroyed; }

private:
    std::string m_UnitId;
    AdSize m_Size;
    AdPosition m_Position;
    SimulatedAdService::Ticket m_Load = 0;
    bool m_Loaded = false;
    bool m_Destroyed = false;
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string unitId) : m_UnitId(std::move(unitId)) {}
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    Engine::Event<> OnAdLoaded;
    Engine::Event<const std::string&> OnAdFailedToLoad;
    Engine::Event<> OnAdOpening;
    Engine::Event<> OnAdClosed;
    Engine::Event<> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return m_Loaded && !m_Destroyed; }
    // Shows the loaded ad full screen; nothing when none is loaded.
    void Show();
    void Destroy();

    const std::string& unitId() const { return m_UnitId; }

private:
    std::string m_UnitId;
    SimulatedAdService::Ticket m_Load = 0;
    bool m_Loaded = false;
    bool m_Showing = false;
    bool m_Destroyed = false;
    // Cleared when the ad goes, so a screen that outlives it calls nobody.
    std::shared_ptr<InterstitialAd*> m_Self = std::make_shared<InterstitialAd*>(this);
};

// The SDK's one rewarded-video object, shared by everyone who asks for it.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    Engine::Event<> OnAdLoaded;
    Engine::Event<const std::string&> OnAdFailedToLoad;
    Engine::Event<> OnAdOpening;
    Engine::Event<> OnAdStarted;
    Engine::Event<const Reward&> OnAdRewarded;
    Engine::Event<> OnAdClosed;
    Engine::Event<> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const { return m_Loaded; }
    void Show();

    // Forgets the loaded video and every handler (tests start from a fresh SDK).
    void Reset();
    static constexpr double kRewardAmount = 10.0;
    static constexpr const char* kRewardType = "coins";

private:
    SimulatedAdService::Ticket m_Load = 0;
    bool m_Loaded = false;
    bool m_Showing = false;
};

}  // namespace Sdk::AdMob
