#pragma once
// Google AdMob driven directly, without the provider lists and adapters of the ad manager: one
// bottom banner kept alive by a watchdog (checked every second, re-requested when it is neither
// loaded nor loading and the last request is more than 90 s of scene time old), and one
// interstitial kept loaded, reloaded after every close. Each load, failure, opening and click is
// an analytics event. It starts working only when something calls Configure(); the game itself
// never does, its ads go through the ad manager.
//
// Unit ids: the banner's from the store ("prefs_ads_banner_id") with the local banner id as the
// default; the interstitial's is the local interstitial id. The local ids are the stored remote
// values with the built-in test ids as defaults (IdSource). Main thread only.

#include <functional>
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
    // Built-in test ids, used until remote configuration stores the publisher's.
    static constexpr const char* kDefaultBannerId = "test-admob-banner-0000";
    static constexpr const char* kDefaultInterstitialId = "test-admob-interstitial-0000";

    // Where the local ids come from. The default reads the stored remote values
    // ("prefs_ads_banner_id", "prefs_ads_admob_full_id") with the built-in ids as defaults.
    using IdSource = std::function<std::string()>;
    static void SetLocalIdSources(IdSource bannerId, IdSource interstitialId);
    static std::string LocalBannerId();
    static std::string LocalInterstitialId();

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
