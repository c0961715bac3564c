#pragma once
// A world with an ad manager on the simulated ad service, without the game: each rig starts
// from fresh stand-in SDKs, a service with the designer data (or the rules a test gives), and
// empty stored ad settings. Frames advance real time by a fixed 1/60 s.

#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "sdk/AppFocus.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/IronSourceSdk.h"
#include "sdk/ads/SimulatedAdService.h"
#include "sdk/ads/TestAdScreen.h"
#include "sdk/ads/UnityAdsSdk.h"
#include "tests/support/FrameStep.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel::Testing {

// Leaves the stand-in SDKs as a fresh process finds them.
inline void ResetAdStandIns() {
    Sdk::SimulatedAdService::Shared().Reset();
    Sdk::AdMob::RewardBasedVideoAd::Instance().Reset();
    Sdk::IronSource::Agent::Get().Reset();
    Sdk::UnityAds::Advertisement::Reset();
}

class AdRig {
public:
    // `fill` is an --ad-fill value applied over the designer data ("" keeps it).
    explicit AdRig(const std::string& fill = "") {
        ResetAdStandIns();
        std::vector<std::string> errors;
        Sdk::AdServiceSettings settings = Sdk::AdServiceSettings::Load(errors);
        std::string error;
        if (!fill.empty())
            Sdk::AdServiceSettings::ApplyFillOption(fill, settings, error);
        Sdk::SimulatedAdService::Shared().SetSettings(settings);
        Sdk::SimulatedAdService::Shared().Seed(7);
        PrefsUtils::DeleteKey(Consts::PREFS_AD_PRIORITY_SETTINGS);
        PrefsUtils::DeleteKey(Consts::PREFS_AD_ID_SETTINGS);
        world = std::make_unique<Engine::World>(&backend);
    }
    ~AdRig() {
        world.reset();
        ResetAdStandIns();
        AdManager::SetControllerFactory(nullptr);
        Sdk::SetAppFocusSink(nullptr);
        PrefsUtils::DeleteKey(Consts::PREFS_AD_PRIORITY_SETTINGS);
        PrefsUtils::DeleteKey(Consts::PREFS_AD_ID_SETTINGS);
        Sdk::SimulatedAdService::Shared().SetSettings({});
    }
    AdRig(const AdRig&) = delete;
    AdRig& operator=(const AdRig&) = delete;

    // The manager, made and initialised as the game manager does at its creation.
    AdManager& InitManager() {
        manager = &world->CreateObject("Ads").AddComponent<AdManager>();
        world->Step(kFrameSeconds);  // Awake
        manager->Init();
        return *manager;
    }
    void StoreSettings(const std::string& priority, const std::string& ids) {
        PrefsUtils::SetString(Consts::PREFS_AD_PRIORITY_SETTINGS, priority);
        PrefsUtils::SetString(Consts::PREFS_AD_ID_SETTINGS, ids);
    }

    void Frames(int count) { StepFrames(*world, count); }
    void Seconds(double seconds) { StepSeconds(*world, seconds); }
    // Runs frames until `done()` holds; false after `maxSeconds`.
    template <class Done>
    bool RunUntil(Done done, double maxSeconds = 60.0) {
        return StepUntil(*world, done, static_cast<int>(maxSeconds / kFrameSeconds));
    }
    Sdk::TestAdScreen* Ad() const { return Sdk::SimulatedAdService::Shared().Showing(); }
    // Closes the shown ad as the player does, once its close button shows.
    bool CloseAd() {
        if (!RunUntil([this] { return Ad() != nullptr && Ad()->CanClose(); }, 30.0))
            return false;
        Ad()->Close();
        return true;
    }

    ScopedResourceRoot m_Root;
    Engine::HeadlessBackend backend;
    std::unique_ptr<Engine::World> world;
    AdManager* manager = nullptr;
};

}  // namespace Tessel::Testing
