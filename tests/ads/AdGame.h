#pragma once
// The whole game with ads: a game session whose simulated ad networks answer as the designer
// data says, changed by an --ad-fill value, and whose test ads take and give back focus through
// the app's event path, as in the real binary.

#include <string>
#include <utility>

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
    // Runs until the shown ad's close button shows, then presses it as a finger does.
    bool CloseAd() {
        if (!RunUntil([this] {
                return Targets().ButtonCentre(Sdk::TestAdScreen::kCloseButtonName).has_value();
            }))
            return false;
        Tap(*Targets().ButtonCentre(Sdk::TestAdScreen::kCloseButtonName));
        return true;
    }
    void Tap(Engine::Vec2 at) {
        Press(at);
        Lift();
    }
};

}  // namespace Tessel::Testing
