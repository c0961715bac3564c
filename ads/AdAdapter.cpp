/*
 * Runs the steps common to every adapter around the network's own hooks, so that the settings and
 * callbacks a hook relies on are in place before it runs.
 */
#include "ads/AdAdapter.h"

#include <utility>

#include "foundation/Logger.h"

namespace Tessel {

void AdAdapter::Init(AdManager* manager, const AdSettingByProvider& settings) {
    m_Manager = manager;
    // Kept before the first Log call, which reads the provider name from it.
    m_Settings = settings;
    Log("Is Initializing!");
    InitNetwork();
}

void AdAdapter::RequestBanner(LoadCallback onLoaded) {
    Log("requesting banner!");
    // Kept first because the network's part may call it at once when an ad is already loaded.
    m_OnBannerLoaded = std::move(onLoaded);
    HandleBannerRequest();
}

void AdAdapter::RequestInterstitial(LoadCallback onLoaded) {
    Log("requesting interstitial!");
    m_OnInterstitialLoaded = std::move(onLoaded);
    HandleInterstitialRequest();
}

void AdAdapter::RequestRewardedVideo(LoadCallback onLoaded) {
    Log("requesting rewarded video!");
    m_OnVideoRewardedLoaded = std::move(onLoaded);
    HandleRewardedVideoRequest();
}

void AdAdapter::Log(std::string_view text) const {
    Logger::d({m_Settings.provider, text});
}

void AdAdapter::Call(const LoadCallback& callback, bool loaded) {
    if (callback)
        callback(loaded);
}

void AdAdapter::DropLoadCallbacks() {
    m_OnBannerLoaded = nullptr;
    m_OnInterstitialLoaded = nullptr;
    m_OnVideoRewardedLoaded = nullptr;
}

}  // namespace Tessel
