/*
 * Runs the three ad kinds of the Audience Network SDK with one current ad object per kind. A
 * request answers at once when the current ad is usable; otherwise it builds a new object,
 * attaches handlers and starts a load, and those handlers later pass the outcome to the kept load
 * callback. The handlers also maintain the flags that the loaded checks read, and showing does
 * nothing until those checks pass. Clicks and the rewarded outcome go straight to the manager, so
 * it has to be set before ads are shown.
 */
#include "ads/FAN.h"

#include <string>

#include "ads/AdManager.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {
using namespace Sdk::AudienceNetwork;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

// Inside a destructor the virtual call resolves to this class's own Dispose, which covers an
// adapter destroyed without an explicit call.
FAN::~FAN() {
    Dispose();
}

// Null while no manager is set; the requests then skip Register and still load the ad.
const Engine::GameObject* FAN::Owner() const {
    return m_Manager != nullptr ? &m_Manager->GetGameObject() : nullptr;
}

void FAN::InitNetwork() {
    Initialize();
    m_IsBannerLoaded = false;
    m_IsInterstitialLoaded = false;
    m_InterstitialDidClose = false;
    m_IsRewardedVideoLoaded = false;
    m_RewardedVideoDidClose = false;
    m_HasRewarded = false;
}

// --- banner -------------------------------------------------------------------------------------

void FAN::HandleBannerRequest() {
    if (IsBannerLoaded()) {
        Call(m_OnBannerLoaded, true);
        return;
    }
    // Also reached while an earlier banner is still loading: that view is disposed before the
    // assignment below destroys it, and the load starts over with a new one.
    if (m_BannerAd != nullptr)
        m_BannerAd->Dispose();
    m_BannerAd = std::make_unique<AdView>(m_Settings.bannerId, AdSize::BANNER_HEIGHT_50);
    if (const Engine::GameObject* owner = Owner())
        m_BannerAd->Register(*owner);
    // The handlers are attached before LoadAd so that no outcome can arrive unheard. They capture
    // the adapter itself, which therefore has to outlive the ad's events.
    m_BannerAd->AdViewDidLoad = [this] {
        Logger::d({m_Settings.provider, "Banner loaded and is ",
                   TrueFalse(m_BannerAd != nullptr && m_BannerAd->IsValid())});
        Call(m_OnBannerLoaded, true);
        m_IsBannerLoaded = true;
    };
    m_BannerAd->AdViewDidFailWithError = [this](const std::string& error) {
        Logger::d({m_Settings.provider, "Banner failed to load with: ", error});
        Call(m_OnBannerLoaded, false);
        m_IsBannerLoaded = false;
    };
    m_BannerAd->AdViewWillLogImpression = [this] { Log("Banner logged impression"); };
    m_BannerAd->AdViewDidClick = [this] {
        Log("Banner clicked");
        m_Manager->HandleOnAdsClicked();
    };
    m_BannerAd->LoadAd();
}

// Needs all three: an object, a reported load, and the SDK still calling the ad valid. With the
// flag true but IsValid() false the answer is false, and the next request builds a new view.
bool FAN::IsBannerLoaded() {
    return m_BannerAd != nullptr && m_IsBannerLoaded && m_BannerAd->IsValid();
}

// A call made before the banner has loaded is not remembered; the caller has to show it again
// after the load callback.
void FAN::ShowBanner() {
    if (IsBannerLoaded())
        m_BannerAd->Show(AdPosition::BOTTOM);
}

// Hiding destroys the view, so showing a banner again takes a new request and a new load. The load
// callback stays in place.
void FAN::HideBanner() {
    if (m_BannerAd != nullptr) {
        m_BannerAd->Dispose();
        m_BannerAd.reset();
    }
    m_IsBannerLoaded = false;
}

// --- interstitial -------------------------------------------------------------------------------

void FAN::HandleInterstitialRequest() {
    if (IsInterstitialLoaded()) {
        Call(m_OnInterstitialLoaded, true);
        return;
    }
    if (m_InterstitialAd != nullptr)
        m_InterstitialAd->Dispose();
    m_InterstitialAd = std::make_unique<InterstitialAd>(m_Settings.interstitialId);
    if (const Engine::GameObject* owner = Owner())
        m_InterstitialAd->Register(*owner);
    InterstitialAd& ad = *m_InterstitialAd;
    // The flags change before the callback runs, so a callback that shows the ad at once gets past
    // IsInterstitialLoaded().
    ad.InterstitialAdDidLoad = [this] {
        Logger::d({m_Settings.provider, "Interstitial loaded and is ",
                   TrueFalse(m_InterstitialAd != nullptr && m_InterstitialAd->IsValid())});
        m_IsInterstitialLoaded = true;
        m_InterstitialDidClose = false;
        Call(m_OnInterstitialLoaded, true);
    };
    ad.InterstitialAdDidFailWithError = [this](const std::string& error) {
        Logger::d({m_Settings.provider, "Interstitial ad failed to load with error: ", error});
        Call(m_OnInterstitialLoaded, false);
        m_IsInterstitialLoaded = false;
        m_InterstitialDidClose = false;
    };
    ad.InterstitialAdWillLogImpression = [this] { Log("Interstitial ad logged impression."); };
    ad.InterstitialAdDidClick = [this] {
        Log("Interstitial ad clicked.");
        m_Manager->HandleOnAdsClicked();
    };
    // The ad object owns this handler, so resetting the pointer here would destroy the handler
    // while it is running.
    ad.InterstitialAdDidClose = [this] {
        Log("Interstitial ad did close.");
        m_InterstitialDidClose = true;
        // Disposed here; the object itself goes at the next request or with the adapter.
        if (m_InterstitialAd != nullptr)
            m_InterstitialAd->Dispose();
        m_IsInterstitialLoaded = false;
    };
    // After a normal close the flag is already true and this stays silent. The flag returns to
    // false at the next load or load failure.
    ad.interstitialAdActivityDestroyed = [this] {
        if (!m_InterstitialDidClose) {
            Log("Interstitial activity destroyed without being closed first.");
            Logger::d({"Game should resume."});
        }
    };
    ad.LoadAd();
}

bool FAN::IsInterstitialLoaded() {
    return m_InterstitialAd != nullptr && m_IsInterstitialLoaded && m_InterstitialAd->IsValid();
}

void FAN::ShowInterstitial() {
    if (IsInterstitialLoaded())
        m_InterstitialAd->Show();
}

// --- rewarded video -----------------------------------------------------------------------------

void FAN::HandleRewardedVideoRequest() {
    if (IsRewardedVideoLoaded()) {
        Call(m_OnVideoRewardedLoaded, true);
        return;
    }
    if (m_RewardedVideoAd != nullptr)
        m_ReplacedRewarded.push_back(std::move(m_RewardedVideoAd));  // replaced, not disposed
    m_RewardedVideoAd = std::make_unique<RewardedVideoAd>(m_Settings.rewardedVideoId);
    if (const Engine::GameObject* owner = Owner())
        m_RewardedVideoAd->Register(*owner);
    RewardedVideoAd& ad = *m_RewardedVideoAd;
    ad.RewardedVideoAdDidLoad = [this] {
        Log("RewardedVideo ad loaded.");
        m_IsRewardedVideoLoaded = true;
        m_RewardedVideoDidClose = false;
        Call(m_OnVideoRewardedLoaded, true);
    };
    ad.RewardedVideoAdDidFailWithError = [this](const std::string& error) {
        Logger::d({m_Settings.provider, "RewardedVideo ad failed to load with error: ", error});
        Call(m_OnVideoRewardedLoaded, false);
        m_IsRewardedVideoLoaded = false;
        m_RewardedVideoDidClose = false;
    };
    ad.RewardedVideoAdWillLogImpression = [this] { Log("RewardedVideo ad logged impression."); };
    ad.RewardedVideoAdDidClick = [this] {
        Log("RewardedVideo ad clicked.");
        m_Manager->HandleOnAdsClicked();
    };
    // Only stores the verdict. What reaches the manager is the value held when the close handler
    // runs.
    ad.RewardedVideoAdDidSucceed = [this] {
        Log("Rewarded video ad validated by server");
        m_HasRewarded = true;
    };
    ad.RewardedVideoAdDidFail = [this] {
        Log("Rewarded video ad not validated, or no response from server");
        m_HasRewarded = false;
    };
    // The closed flag is set before the report so that a later activity-destroyed event does not
    // report the same video again. For example, validation then close reports true once, and the
    // destroy event that follows reports nothing.
    ad.RewardedVideoAdDidClose = [this] {
        Log("Rewarded video ad did close.");
        m_IsRewardedVideoLoaded = false;
        m_RewardedVideoDidClose = true;
        if (m_RewardedVideoAd != nullptr)
            m_RewardedVideoAd->Dispose();
        m_Manager->HandleOnWatchVideoReward(m_HasRewarded);
    };
    ad.rewardedVideoAdActivityDestroyed = [this] {
        if (!m_RewardedVideoDidClose) {
            Log("Rewarded video activity destroyed without being closed first.");
            Logger::d({"Game should resume. User should not get a reward."});
            m_Manager->HandleOnWatchVideoReward(m_HasRewarded);
        }
    };
    ad.LoadAd();
}

bool FAN::IsRewardedVideoLoaded() {
    return m_RewardedVideoAd != nullptr && m_IsRewardedVideoLoaded && m_RewardedVideoAd->IsValid();
}

// The verdict is cleared only once a video is certain to be shown. If the last video was validated
// and this one closes without validation, the manager gets false, not the old true.
void FAN::ShowRewardedVideo() {
    if (!IsRewardedVideoLoaded())
        return;
    m_HasRewarded = false;  // the shown video's validation, untouched by later requests
    m_RewardedVideoAd->Show();
}

// The pointers stay set, so the ad objects live on until the adapter is destroyed. The loaded
// flags are not cleared either.
void FAN::Dispose() {
    if (m_BannerAd != nullptr)
        m_BannerAd->Dispose();
    if (m_InterstitialAd != nullptr)
        m_InterstitialAd->Dispose();
    if (m_RewardedVideoAd != nullptr)
        m_RewardedVideoAd->Dispose();
    DropLoadCallbacks();
}

}  // namespace Tessel
