#pragma once
// What the ad manager asks of one ad network. Each network's adapter implements it; the manager
// owns the adapters and speaks to them only through this interface, on the main thread.
//
// Load callbacks: an adapter keeps the most recent callback per ad kind (a new request of that
// kind replaces it) and later network events call whichever is current; an empty callback is
// simply not called. It calls `onLoaded(true)` when an ad of that kind is loaded, possibly at
// once inside the request, and may call it with false when a load failed.

#include <functional>

#include "ads/AdSettings.h"

namespace Tessel {

class AdManager;

class IAdController {
public:
    using LoadCallback = std::function<void(bool loaded)>;

    virtual ~IAdController() = default;

    // Keeps `manager` (not owned; it outlives the adapter) and a copy of `settings`, and
    // initialises the network. Called once, before anything else.
    virtual void Init(AdManager* manager, const AdSettingByProvider& settings) = 0;
    virtual void RequestBanner(LoadCallback onLoaded) = 0;
    virtual bool IsBannerLoaded() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void RequestInterstitial(LoadCallback onLoaded) = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void RequestRewardedVideo(LoadCallback onLoaded) = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual void ShowRewardedVideo() = 0;
    // The app was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool isPaused) = 0;
    // Drops the load callbacks and detaches from the network. The last call.
    virtual void Dispose() = 0;
};

}  // namespace Tessel
