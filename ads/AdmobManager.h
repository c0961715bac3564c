#pragma once
// Google AdMob driven directly, without the provider lists and adapters of the ad manager: one
// bottom banner kept alive by a watchdog (checked every second, re-requested when it is neither
// loaded nor loading and the last request is more than 90 s of scene time old; a load with no
// answer after those 90 s counts as failed), and one
// interstitial kept loaded, reloaded after every close. Each load, failure, opening and click is
// an analytics event. It starts working only when something calls Configure(); the game itself
// never does, its ads go through the ad manager.
//
// Unit ids: the banner's from the store ("prefs_ads_banner_id") with remote configuration's local
// banner id as the default; the interstitial's is remote configuration's local interstitial id.
// Main thread only.

#include <memory>
#include <string>

#include "ads/IAdController.h"
#include "engine/routine/Routine.h"
#include "foundation/Singleton.h"
#include "sdk/ads/AdmobSdk.h"

namespace Tessel {

class AdmobManager : public Singleton<AdmobManager> {
public:
    static constexpr const char* kTypeName = "Tessel::AdmobManager";
    static constexpr float kWatchdogSeconds = 1.f;
    static constexpr double kBannerRetrySeconds = 90.0;
    void Configure();
    void RequestBanner();
    bool IsBannerLoaded() const;
    void ShowBanner();
    void HideBanner();
    void RequestInterstitial(IAdController::LoadCallback onInterstitialLoaded);
    bool IsInterstitialLoaded() const;
    void ShowInterstitial();

    // --- what it holds, for tests ---------------------------------------------------------------
    Sdk::AdMob::BannerView* bannerView() const { return m_BannerView.get(); }
    Sdk::AdMob::InterstitialAd* interstitialAd() const { return m_InterstitialAd.get(); }
    bool IsRequestingBanner() const { return m_RequestingBanner; }
    float lastTimeRequestBanner() const { return m_LastTimeRequestBanner; }

protected:
    void Release() override;

private:
    Engine::Routine DoHandleBannerLifeTime();
    void DestroyBannerView();
    float SceneTime() const;

    std::unique_ptr<Sdk::AdMob::InterstitialAd> m_InterstitialAd;
    std::unique_ptr<Sdk::AdMob::InterstitialAd> m_RetiredInterstitial;
    std::unique_ptr<Sdk::AdMob::BannerView> m_BannerView;
    bool m_RequestingBanner = false;
    bool m_BannerLoaded = false;
    float m_LastTimeRequestBanner = 0.f;
    IAdController::LoadCallback m_OnInterstitialLoaded;
};

}  // namespace Tessel
