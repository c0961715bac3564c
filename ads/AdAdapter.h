#pragma once
// What the four ad network adapters share: the manager they report to, their copy of its
// settings, the current load callback of each ad kind, the log line led by the provider's name,
// and the common steps of Init and of the three requests. Init keeps the manager and the
// settings and logs "Is Initializing!" before the network starts; a request logs
// "requesting banner!" ("interstitial!", "rewarded video!") and keeps its callback, replacing
// the one before, before the network's part runs. Each network's adapter writes that part, the
// shows, the queries and Dispose.
//
// Main thread only, as the manager that owns the adapters.

#include <string_view>

#include "ads/IAdController.h"

namespace Tessel {

class AdAdapter : public IAdController {
public:
    void Init(AdManager* manager, const AdSettingByProvider& settings) final;
    void RequestBanner(LoadCallback onLoaded) final;
    void RequestInterstitial(LoadCallback onLoaded) final;
    void RequestRewardedVideo(LoadCallback onLoaded) final;
    // Most networks need not hear of it.
    void OnApplicationPause(bool) override {}

protected:
    AdAdapter() = default;

    // Starts the network, once `m_Manager` and `m_Settings` are set.
    virtual void InitNetwork() = 0;
    // The network's part of a request, once the kind's callback is kept: report an ad that is
    // already loaded through it at once, or start loading.
    virtual void HandleBannerRequest() = 0;
    virtual void HandleInterstitialRequest() = 0;
    virtual void HandleRewardedVideoRequest() = 0;

    // A debug line: the provider's name, then `text`.
    void Log(std::string_view text) const;
    // Calls `callback` with `loaded` unless it is empty.
    static void Call(const LoadCallback& callback, bool loaded);
    // Sets the three load callbacks to none (part of every Dispose).
    void DropLoadCallbacks();

    AdManager* m_Manager = nullptr;  // not owned; it outlives the adapter
    AdSettingByProvider m_Settings;
    LoadCallback m_OnBannerLoaded;
    LoadCallback m_OnInterstitialLoaded;
    LoadCallback m_OnVideoRewardedLoaded;
};

}  // namespace Tessel
