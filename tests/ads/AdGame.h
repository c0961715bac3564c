#pragma once
// The whole game with ads: a game session whose simulated ad networks answer as the designer
// data says, changed by an --ad-fill value, and whose test ads take and give back focus through
// the app's event path, as in the real binary.

#include <string>
#include <utility>

#include "ads/AdManager.h"
#include "sdk/AppFocus.h"
#include "sdk/ads/TestAdScreen.h"
#include "sdk/ads/TestBanner.h"
#include "tests/ads/AdRig.h"
#include "tests/support/GameSession.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel::Testing {

// Sets the ad service up before the session starts, and leaves it fresh after.
class AdServiceScope {
public:
    AdServiceScope(const std::string& fill, uint64_t seed) {
        ResetAdStandIns();
        std::vector<std::string> errors;
        Sdk::AdServiceSettings settings = Sdk::AdServiceSettings::Load(errors);
        std::string error;
        if (!fill.empty()) {
            EXPECT_TRUE(Sdk::AdServiceSettings::ApplyFillOption(fill, settings, error)) << error;
        }
        Sdk::SimulatedAdService::Shared().SetSettings(settings);
        Sdk::SimulatedAdService::Shared().Seed(seed);
    }
    ~AdServiceScope() {
        Sdk::SetAppFocusSink(nullptr);
        ResetAdStandIns();
        Sdk::SimulatedAdService::Shared().SetSettings({});
    }

private:
    ScopedResourceRoot m_Root;
};

class AdGame : private AdServiceScope, public GameSession {
public:
    explicit AdGame(const std::string& fill, SessionOptions options = {})
        : AdServiceScope(fill, options.seed), GameSession(std::move(options)) {
        Sdk::SetAppFocusSink([this](bool hasFocus) { InjectFocus(hasFocus); });
    }
    ~AdGame() { Sdk::SetAppFocusSink(nullptr); }

    Sdk::TestAdScreen* Ad() const { return Sdk::SimulatedAdService::Shared().Showing(); }
    Sdk::TestBanner* Banner() const { return Sdk::SimulatedAdService::Shared().ShownBanner(); }
    AdManager& Ads() const { return *AdManager::Instance(); }
    int InterstitialLoads(Sdk::AdNetwork network = Sdk::AdNetwork::AdMob) const {
        return Sdk::SimulatedAdService::Shared().LoadsStarted(network,
                                                              Sdk::AdKind::Interstitial);
    }
    // Runs until the shown ad's close button shows, then taps it as a finger does; the close
    // has reached the game when it returns (focus comes back the frame after).
    bool CloseAd() {
        if (!RunUntil([this] {
                return Targets().ButtonCentre(Sdk::TestAdScreen::kCloseButtonName).has_value();
            }))
            return false;
        Tap(Sdk::TestAdScreen::kCloseButtonName);
        RunFrames(2);
        return Ad() == nullptr;
    }
};

}  // namespace Tessel::Testing
