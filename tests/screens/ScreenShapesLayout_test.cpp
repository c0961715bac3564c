// Every screen of the running game at six screen shapes, with the largest scores the game can
// hold: laid out and drawn with the game's real font, no word leaves its box, runs into another
// word or hides under a popup's panel, and every button is large enough for a finger.

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <map>
#include <string>

#include "engine/render/Camera.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "screens/GUIQuit.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playgames/PlayGamesStandIn.h"
#include "tests/support/GameSession.h"
#include "tests/support/ScreenShapes.h"
#include "tests/support/UiLayout.h"

namespace Tessel {
namespace {

using Engine::Rect;
using Engine::Vec2;
using Testing::ExpectCleanLayout;
using Testing::GameSession;
using Testing::SessionOptions;

// Frames run after a tap or a phase change, so that a fade has ended and the layout is measured at
// rest.
constexpr int kFade = 30;

using Shape = Testing::ScreenShape;
const auto& kShapes = Testing::kSixScreenShapes;

// Holds the Play Games binding for one scope without owning the service. Declared after the
// service and before the game, it is destroyed between them: the game goes first, then the binding
// is cleared, then the service dies.
struct InstalledPlayGames {
    explicit InstalledPlayGames(Sdk::PlayGames& service) { Sdk::PlayGames::Install(&service); }
    ~InstalledPlayGames() { Sdk::PlayGames::Install(nullptr); }
};

class ScreenShapesLayout : public ::testing::TestWithParam<Shape> {
protected:
    SessionOptions Options() const {
        SessionOptions options;
        options.backend.screenSize = GetParam().screen;
        options.backend.safeArea = GetParam().safeArea;
        return options;
    }
    // The cast is unchecked, so it holds only while the session's backend renders with a
    // NullRenderDevice.
    void Measure(GameSession& game) {
        m_Font.InstallOn(static_cast<Engine::NullRenderDevice&>(game.Backend().Renderer()));
    }
    void ExpectClean(GameSession& game, const std::string& what) {
        ExpectCleanLayout(game.World(), GetParam().dpPerRenderPixel, what, "Menu");
    }

    // A fixture member, so it outlives the GameSession that each test body creates and whose
    // renderer it is installed on.
    Testing::RealFontMeasure m_Font;
};

TEST_P(ScreenShapesLayout, EveryScreenWithTheLargestScoresIsLaidOutCleanly) {
    Sdk::PlayGamesStandIn playGames;  // outlives the game's world
    InstalledPlayGames installed(playGames);
    GameSession game(Options());
    Measure(game);
    // The largest best score and a current score close to it (the losing drop adds one).
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, INT_MAX);
    // 2147483647 - 1000 = 2147482647: still ten digits wide, with room for the losing drop's
    // points before an int would overflow.
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, INT_MAX - 1000);

    game.RunFrames(3);
    ExpectClean(game, "loading");
    ASSERT_TRUE(game.StartPlaying());
    game.RunFrames(kFade);
    ExpectClean(game, "play");

    game.Tap("pause");
    game.RunFrames(kFade);
    ExpectClean(game, "pause popup");
    game.Tap("resume");
    game.RunFrames(kFade);

    game.SetUpOneDropFromLosing();
    game.MakeTheLosingDrop();
    GameManager& manager = game.Game();
    ASSERT_TRUE(game.RunUntil([&] { return manager.Phase() == FlowPhase::GameOver; }));
    game.RunFrames(kFade + 150);  // the fade, then the score's count
    ExpectClean(game, "game-over popup");
    // With opening refused, the tap on "policy" makes the game over show its failure message, one
    // more text to lay out. Opening is allowed again afterwards so that the later steps run
    // normally.
    game.Backend().SetOpenUrlSucceeds(false);
    game.Tap("policy");
    game.RunFrames(2);
    ExpectClean(game, "the game over telling that the policy page could not open");
    game.Backend().SetOpenUrlSucceeds(true);

    game.Tap("rate");
    game.RunFrames(kFade);
    ExpectClean(game, "rating popup over the game over");
    // Closes the rating popup, so that the next tap goes to the game over's own leaderboard
    // button.
    game.Tap("remind_later");
    game.RunFrames(kFade);

    game.Tap("leaderboard");
    ASSERT_TRUE(game.RunUntil([&] { return playGames.Screen() != nullptr; }, 30));
    game.RunFrames(kFade);
    ExpectClean(game, "leaderboard");
    {
        SCOPED_TRACE("rank and score clear of their row's ends");
        // Row rectangles are gathered first, keyed by object name, and each drawn word is then
        // matched to its row through its path.
        std::map<std::string, Rect> rows;
        Engine::CanvasWalker walker;
        walker.Walk(game.World(), [&](const Engine::UiElement& element) {
            if (element.object->Name().rfind("Row ", 0) == 0 ||
                element.object->Name() == "Your Rank")
                rows[element.object->Name()] = Testing::ElementScreenRect(element);
        });
        int checked = 0;
        for (const Testing::DrawnUi::Word& word : Testing::ReadDrawnUi(game.World()).words) {
            for (const auto& [row, rect] : rows) {
                // The slashes on both sides match a whole path segment: "/Row 1/" is not found in
                // a path holding "/Row 10/", so a word is never measured against another row.
                const bool inRow = word.name.find("/" + row + "/") != std::string::npos;
                const bool end = word.name.ends_with("/Rank") || word.name.ends_with("/Score");
                if (!inRow || !end)
                    continue;
                ++checked;
                // Turns dp into render pixels, the unit of both rectangles: at 0.5 dp per render
                // pixel, 8 dp is 16 pixels.
                const float clear = 8.f / GetParam().dpPerRenderPixel;  // 8 dp
                EXPECT_GE(word.ink.x, rect.x + clear) << word.name;
                EXPECT_LE(word.ink.x + word.ink.width, rect.x + rect.width - clear) << word.name;
            }
        }
        // Without this, a renamed row or label would match nothing and the loop would pass without
        // checking anything.
        EXPECT_GT(checked, 0);
    }
    game.Tap(Sdk::LeaderboardScreen::kCloseButtonName);
    game.RunFrames(kFade);

    // The popup is shown through its component, not by a tap; the scene must hold a GUIQuit, as
    // the result is dereferenced at once.
    GUIQuit& quit = *game.World().FindComponent<GUIQuit>();
    quit.Show();
    game.RunFrames(kFade * 3);
    ExpectClean(game, "quit popup");
}

INSTANTIATE_TEST_SUITE_P(SixShapes, ScreenShapesLayout, ::testing::ValuesIn(kShapes),
                         Testing::ShapeTestName<Shape>);

}  // namespace
}  // namespace Tessel
