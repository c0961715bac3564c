// The leaderboard screen in the running game: it takes the game's focus the way another app does
// and gives it back when the player taps its close button, so the game manager sees why focus
// went (LEADERBOARD) and shows no interstitial on its return.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/CanvasWalker.h"
#include "foundation/Logger.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playgames/PlayGamesStandIn.h"
#include "services/LeaderboardManager.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;
using Testing::TempDir;

// Records each focus change the world's components are told about, with its frame.
class FocusProbe : public Engine::Component {
public:
    std::vector<std::pair<uint64_t, bool>> changes;

protected:
    void OnFocusChanged(bool hasFocus) override {
        changes.emplace_back(GetWorld().GetClock().FrameCount(), hasFocus);
    }
};

// The centre on screen (render pixels) of the UI element whose object has this name.
std::optional<Engine::Vec2> CentreOf(Engine::World& world, const std::string& name) {
    std::optional<Engine::Vec2> centre;
    Engine::CanvasWalker walker;
    walker.Walk(world, [&](const Engine::UiElement& element) {
        if (!centre && element.object->Name() == name)
            centre = element.toScreen.Apply(element.rect.Center());
    });
    return centre;
}

// Uses `service` as the Play Games binding for its lifetime.
struct InstalledService {
    explicit InstalledService(Sdk::PlayGames& service) { Sdk::PlayGames::Install(&service); }
    ~InstalledService() { Sdk::PlayGames::Install(nullptr); }
};

// A returning player's game with the Play Games stand-in installed; as the app wires it, the
// service's focus changes arrive with the app's own events.
class LeaderboardFocus : public ::testing::Test {
protected:
    LeaderboardFocus() {
        service.SetFocusSink([this](bool hasFocus) { game.InjectFocus(hasFocus); });
    }

    Sdk::PlayGamesStandIn service;  // outlives the game's world
    InstalledService installed{service};
    TempDir dir;
    GameSession game{dir.Path()};
};

TEST_F(LeaderboardFocus, TheScreenTakesTheGamesFocusAndGivesItBackOnClose) {
    ASSERT_TRUE(game.StartPlaying());
    ASSERT_TRUE(game.BotDrop());
    FocusProbe& probe = game.World().CreateObject("Probe").AddComponent<FocusProbe>();
    LeaderboardManager& leaderboard = *LeaderboardManager::Instance();
    leaderboard.Configure();
    Sdk::PlayGamesStandInSettings settings = service.settings();

    // A refused sign-in: the screen type already says why focus might go; nothing takes it.
    settings.signInSucceeds = false;
    service.SetSettings(settings);
    leaderboard.ShowLeaderboard();
    game.RunFrames(3);
    EXPECT_EQ(game.Game().screenType(), ScreenType::LEADERBOARD);
    EXPECT_EQ(service.Screen(), nullptr);
    EXPECT_TRUE(probe.changes.empty());

    settings.signInSucceeds = true;
    service.SetSettings(settings);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, 1234);
    ScopedLogCapture log;
    leaderboard.ShowLeaderboard();
    ASSERT_TRUE(game.RunUntil([this] { return service.Screen() != nullptr; }, 10));
    const uint64_t shownIn = game.Frame();
    EXPECT_EQ(game.Game().screenType(), ScreenType::LEADERBOARD);
    EXPECT_TRUE(probe.changes.empty()) << "focus goes with the app's events, next frame";

    game.RunFrames(1);
    EXPECT_EQ(probe.changes, (std::vector<std::pair<uint64_t, bool>>{{shownIn + 1, false}}));
    // The game manager took it as a real focus loss while playing: the game is saved.
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, ""),
              game.GameBoard().GetBoardData());

    const std::optional<Engine::Vec2> close =
        CentreOf(game.World(), Sdk::LeaderboardScreen::kCloseButtonName);
    ASSERT_TRUE(close.has_value());
    game.Press(*close);
    game.Lift();
    EXPECT_EQ(service.Screen(), nullptr);
    const uint64_t closedIn = game.Frame();
    EXPECT_EQ(probe.changes.size(), 1u);
    game.RunFrames(1);
    ASSERT_EQ(probe.changes.size(), 2u);
    EXPECT_EQ(probe.changes.back(), (std::pair<uint64_t, bool>{closedIn + 1, true}));
    EXPECT_EQ(game.Game().screenType(), ScreenType::NORMAL);
    int focusLines = 0;
    for (const std::string& line : log.Lines())
        focusLines += line == "d OnApplicationFocus true screenType LEADERBOARD " ? 1 : 0;
    EXPECT_EQ(focusLines, 1);
    EXPECT_EQ(game.Game().State(), GameState::Playing);
    EXPECT_TRUE(game.Targets().ReadyForDrag()) << "the game plays on";
    EXPECT_EQ(service.Store().Find(leaderboard.leaderboardId(), "You"),
              (Sdk::LeaderboardEntry{1, "You", 1234}));
}

TEST_F(LeaderboardFocus, BackClosesTheLeaderboardAndTheGameStays) {
    ASSERT_TRUE(game.StartPlaying());
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, 90);  // a player with no score sees no board
    LeaderboardManager& leaderboard = *LeaderboardManager::Instance();
    leaderboard.Configure();
    leaderboard.ShowLeaderboard();
    ASSERT_TRUE(game.RunUntil([this] { return service.Screen() != nullptr; }, 10));
    game.RunFrames(2);  // its focus loss has reached the game

    // The phone's back key, as a player presses it on the leaderboard.
    game.InjectBackKey(true);
    game.RunFrames(1);
    game.InjectBackKey(false);
    game.RunFrames(2);
    EXPECT_EQ(service.Screen(), nullptr) << "back closes the leaderboard";
    EXPECT_FALSE(game.Game().IsQuitting()) << "and goes no further";
    game.RunFrames(static_cast<int>(GameManager::kThanksSeconds * 60) + 2);
    EXPECT_FALSE(game.World().GetPlatform()->QuitRequested());
    EXPECT_EQ(game.Game().screenType(), ScreenType::NORMAL);
    EXPECT_TRUE(game.Targets().ReadyForDrag()) << "the game plays on";
    EXPECT_TRUE(game.BotDrop());
}

}  // namespace
}  // namespace Tessel
