#pragma once
// Unity Ads as the game uses it, played on the desktop by the simulated ad service. The SDK
// loads its placements on its own once initialised and tells its listeners when one is ready;
// nobody asks it to load. A placement's kind comes from its id, as the game's dashboard names
// them: an id with "banner" in it is a banner, one with "rewarded" a rewarded video, any other
// an interstitial. A placement is loaded from the first time it is asked about (IsReady, a
// show) after initialisation, again after every show, and again some seconds after a failed
// load. A real binding replaces these classes.
//
// Listener events arrive on the main thread in a later frame than the call that caused them.
// Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/ads/SimulatedAdService.h"

namespace Sdk::UnityAds {

enum class ShowResult { Failed, Skipped, Finished };
enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

// What a shown banner tells the app; empty tells nothing.
struct BannerOptions {
    std::function<void()> clickCallback;  // the player tapped it (and is sent to the advertiser)
};

class IUnityAdsListener {
public:
    virtual ~IUnityAdsListener() = default;
    virtual void OnUnityAdsReady(const std::string& placementId) = 0;
    virtual void OnUnityAdsDidError(const std::string& message) = 0;
    virtual void OnUnityAdsDidStart(const std::string& placementId) = 0;
    virtual void OnUnityAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class Advertisement {
public:
    static constexpr double kRetrySeconds = 10.0;

    static void AddListener(IUnityAdsListener* listener);
    static void RemoveListener(IUnityAdsListener* listener);
    static void Initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    static bool IsReady(const std::string& placementId);
    static void Show(const std::string& placementId);

    struct Banner {
        static void SetPosition(BannerPosition position);
        static void Show(const std::string& placementId, BannerOptions options = {});
        // Hides the banner; with `destroy` false it is kept for the next show.
        static void Hide(bool destroy = false);
    };

    static AdKind KindOf(const std::string& placementId);
    static const std::string& gameId();
    static size_t ListenerCount();
    // Forgets the initialisation, placements and listeners (tests start from a fresh SDK).
    static void Reset();
};

}  // namespace Sdk::UnityAds
