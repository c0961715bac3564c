/*
 * Keeps one AdMob banner and one interstitial going without the provider lists of AdManager.
 * Configure starts a routine that retries the banner while none is loaded, and a loaded banner
 * shows itself; the interstitial is requested by a caller with a callback and requests its
 * successor when it closes. The banner's two flags and the time of its last request are shared
 * between the event handlers and the routine, which decides from them alone. Loads, failures and
 * clicks go out as log events, and a click also sets the game's screen type.
 */
#include "ads/AdmobManager.h"

#include <exception>
#include <utility>

#include "engine/routine/Waits.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "services/LogEvents.h"
#include "services/RemoteConfigure.h"

namespace Tessel {

namespace {

using namespace Sdk::AdMob;

// The interstitial events are named after the network: "admob_full__load" and so on.
std::string FullEvent(const char* what) {
    return fmt::format("{0}_full__{1}", "admob", what);
}

void SetClickedScreenType() {
    if (GameManager::s_InstanceExists())
        GameManager::Instance()->screenType(ScreenType::CLICKED_ADS);
}

}  // namespace

float AdmobManager::SceneTime() const {
    return static_cast<float>(GetWorld().GetClock().TimeSinceSceneLoad());
}

// Requests no banner itself; the routine does. Call it once, as another call starts a second
// routine beside the first.
void AdmobManager::Configure() {
    Logger::d("Initializing Admob!");
    Initialize([] {});
    StartRoutine(DoHandleBannerLifeTime());
}

// The retry period counts from the request, not from the failure: a load that fails after one
// second is still retried only when kBannerRetrySeconds have passed since it began. For a load
// without an answer the stamp is unchanged when it is marked failed, so the second check passes in
// the same round.
Engine::Routine AdmobManager::DoHandleBannerLifeTime() {
    while (true) {
        // A load that has not answered in a whole retry period never will: it counts as failed,
        // and the check below retries at once.
        if (m_RequestingBanner && SceneTime() - m_LastTimeRequestBanner > kBannerRetrySeconds) {
            Logger::d("Banner Admob load has not answered; counted as failed");
            m_RequestingBanner = false;
            m_BannerLoaded = false;
            LogEvents::Log("banner_failed");
        }
        if (!m_BannerLoaded && !m_RequestingBanner &&
            SceneTime() - m_LastTimeRequestBanner > kBannerRetrySeconds)
            RequestBanner();
        co_await Engine::WaitSeconds(kWatchdogSeconds);
    }
}

// --- banner -------------------------------------------------------------------------------------

void AdmobManager::RequestBanner() {
    Logger::d("Requesting Admob Banner");
    // Stamped before the early returns, so an empty unit id also waits a full retry period instead
    // of being tried on every round.
    m_LastTimeRequestBanner = SceneTime();
    m_RequestingBanner = true;
    if (m_BannerLoaded && m_BannerView != nullptr) {
        m_RequestingBanner = false;
        return;
    }
    m_BannerLoaded = false;
    const std::string unitId = PrefsUtils::GetString(
        Consts::PREFS_ADS_BANNER_ID, RemoteConfigure::Instance()->GetLocalBannerId());
    if (unitId.empty()) {
        m_RequestingBanner = false;
        return;
    }
    // The old view goes before the new one is made, and its handlers with it, so a late answer to
    // the old load cannot change the flags of the new one.
    DestroyBannerView();
    m_BannerView = std::make_unique<BannerView>(unitId, AdSize::Banner(), AdPosition::Bottom);
    BannerView& view = *m_BannerView;
    view.OnAdLoaded.Add([this] {
        Logger::d("Banner Admob HandleAdLoaded event received");
        m_RequestingBanner = false;
        // Set before ShowBanner, which does nothing while IsBannerLoaded is false.
        m_BannerLoaded = true;
        LogEvents::Log("banner_loaded");
        ShowBanner();
    });
    view.OnAdFailedToLoad.Add([this](const std::string& message) {
        Logger::d("Banner Admob HandleFailedToReceiveAd event received with message: " + message);
        m_RequestingBanner = false;
        m_BannerLoaded = false;
        LogEvents::Log("banner_failed");
    });
    view.OnAdOpening.Add([] {
        Logger::d("Admob HandleAdOpened event received");
        LogEvents::Log("banner_show_success");
    });
    view.OnAdClosed.Add([] { Logger::d("Admob HandleAdClosed event received"); });
    view.OnAdLeavingApplication.Add([] {
        Logger::d("Admob HandleAdLeftApplication event received");
        LogEvents::Log("banner_clicked");
        SetClickedScreenType();
    });
    view.LoadAd(AdRequest::Default());
    LogEvents::Log("banner_load");
}

void AdmobManager::DestroyBannerView() {
    if (m_BannerView == nullptr)
        return;
    // Its handlers go with it: the view and its events are one object here.
    m_BannerView->Destroy();
    m_BannerView.reset();
}

// The pointer test matters after Release, which frees the view but leaves m_BannerLoaded as it
// was.
bool AdmobManager::IsBannerLoaded() const {
    return m_BannerLoaded && m_BannerView != nullptr;
}

void AdmobManager::ShowBanner() {
    if (IsBannerLoaded())
        m_BannerView->Show();
}

void AdmobManager::HideBanner() {
    if (m_BannerView != nullptr)
        m_BannerView->Hide();
}

// --- interstitial -------------------------------------------------------------------------------

void AdmobManager::RequestInterstitial(IAdController::LoadCallback onInterstitialLoaded) {
    // Replaces the earlier callback even when the new one is null, so the latest caller alone is
    // told.
    m_OnInterstitialLoaded = std::move(onInterstitialLoaded);
    if (IsInterstitialLoaded()) {
        if (m_OnInterstitialLoaded)
            m_OnInterstitialLoaded(true);
        return;
    }
    const std::string unitId = RemoteConfigure::Instance()->GetLocalInterstitialId();
    // When ad A closes, its handler calls this method: A moves to m_RetiredInterstitial and B
    // takes its place, so A's handler can still return. When B closes, the assignment frees A and
    // keeps B.
    if (m_InterstitialAd != nullptr) {
        // Kept until the next replacement: this may run inside one of its own events.
        m_InterstitialAd->Destroy();
        m_RetiredInterstitial = std::move(m_InterstitialAd);
    }
    m_InterstitialAd = std::make_unique<InterstitialAd>(unitId);
    InterstitialAd& ad = *m_InterstitialAd;
    ad.OnAdLoaded.Add([this] {
        Logger::d("Interstitial Admob HandleAdLoaded event received");
        LogEvents::Log(FullEvent("loaded"));
        if (m_OnInterstitialLoaded)
            m_OnInterstitialLoaded(true);
    });
    ad.OnAdFailedToLoad.Add([this](const std::string& message) {
        Logger::d("Interstitial Admob HandleFailedToReceiveAd event received with message: " +
                  message);
        LogEvents::Log(FullEvent("failed"));
        if (m_OnInterstitialLoaded)
            m_OnInterstitialLoaded(false);
    });
    ad.OnAdOpening.Add([] {
        Logger::d("Interstitial Admob HandleAdOpened event received");
        LogEvents::Log(FullEvent("show_success"));
    });
    ad.OnAdClosed.Add([this] {
        Logger::d("Interstitial Admob HandleAdClosed event received");
        RequestInterstitial(nullptr);  // the next one starts loading at once
    });
    ad.OnAdLeavingApplication.Add([] {
        Logger::d("Interstitial Admob HandleAdLeftApplication event received");
        LogEvents::Log(FullEvent("clicked"));
        SetClickedScreenType();
    });
    ad.LoadAd(AdRequest::Default());
    LogEvents::Log(FullEvent("load"));
}

bool AdmobManager::IsInterstitialLoaded() const {
    Logger::d("Admob Call IsInterstitialLoaded!!!");
    return m_InterstitialAd != nullptr && m_InterstitialAd->IsLoaded();
}

void AdmobManager::ShowInterstitial() {
    Logger::d("Show Admob Interstitial!");
    try {
        // An ad that is not loaded is skipped, and the caller is not told. A std::exception from
        // Show ends here as a log line; other exception types pass through.
        if (IsInterstitialLoaded())
            m_InterstitialAd->Show();
    } catch (const std::exception& error) {
        Logger::e(std::string("Show Interstitial exception: ") + error.what());
    }
}

// The ads' handlers hold `this` and go with the ads they are attached to. The retired interstitial
// has to be freed too, as it still carries its own.
void AdmobManager::Release() {
    DestroyBannerView();
    m_InterstitialAd.reset();
    m_RetiredInterstitial.reset();
    m_OnInterstitialLoaded = nullptr;
}

}  // namespace Tessel
