// Every button and key press in every phase of every flow, through the real input path: the
// press is taken or dropped as the phase says, and afterwards the game comes to rest (playing and
// taking drags, or on the game-over popup) within a bounded number of frames, with no popup left
// over a live game and no routine left waiting.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUILoading.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUITransition.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "tests/support/GameSession.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Testing::GameSession;
using Testing::TempDir;

// Where in a flow the press lands.
enum class Where {
    Loading,
    AtRest,
    Placing,  // a drop that clears a row, in its line wave
    Losing,
    Celebrating,
    GameOver,
    Replaying,
    ReplayingAfterGameOver,
};

const char* Name(Where where) {
    switch (where) {
        case Where::Loading:
            return "Loading";
        case Where::AtRest:
            return "AtRest";
        case Where::Placing:
            return "Placing";
        case Where::Losing:
            return "Losing";
        case Where::Celebrating:
            return "Celebrating";
        case Where::GameOver:
            return "GameOver";
        case Where::Replaying:
            return "Replaying";
        case Where::ReplayingAfterGameOver:
            return "ReplayingAfterGameOver";
    }
    return "?";
}

constexpr int kFade = 15;  // a popup's 0.2 s fade, with room

// The button's centre when a touch there would press it.
std::optional<Engine::Vec2> Pressable(GameSession& game, const char* name) {
    return game.Targets().ButtonCentre(name);
}

// A finger down and up on the button, one frame each; false when it is not pressable.
bool PressButton(GameSession& game, const char* name) {
    const std::optional<Engine::Vec2> at = Pressable(game, name);
    if (!at)
        return false;
    game.Touch(Engine::PointerEvent::Kind::Down, *at);
    game.Touch(Engine::PointerEvent::Kind::Up, *at);
    return true;
}

void LoseSetUp(GameSession& game) {
    game.SetUpOneDropFromLosing();
    game.MakeTheLosingDrop();
}

// Brings a fresh game (a fresh store: the first loss is a record) to `where`.
bool Reach(GameSession& game, Where where) {
    GameManager& manager = game.Game();
    switch (where) {
        case Where::Loading:
            return game.RunUntil([&] { return manager.GetTaskState() == TaskState::Running; }) &&
                   (game.RunFrames(20), manager.Phase() == FlowPhase::StartUp);
        case Where::AtRest:
            return game.StartPlaying();
        case Where::Placing: {
            if (!game.StartPlaying())
                return false;
            for (int x = 1; x < 8; ++x)
                game.Fill(x, 0);
            game.SetSlot(0, "Block_1");
            game.RunFrames(15);
            game.Drop(0, 0, 0);
            game.RunFrames(20);
            return manager.IsPlacingBlock() && manager.Phase() == FlowPhase::Playing;
        }
        case Where::Losing:
            if (!game.StartPlaying())
                return false;
            LoseSetUp(game);
            return game.RunUntil([&] { return manager.Phase() == FlowPhase::Losing; }) &&
                   (game.RunFrames(5), manager.Phase() == FlowPhase::Losing);
        case Where::Celebrating:
            return Reach(game, Where::Losing) &&
                   game.RunUntil([&] { return manager.Phase() == FlowPhase::Celebrating; }) &&
                   (game.RunFrames(5), manager.Phase() == FlowPhase::Celebrating);
        case Where::GameOver:
            return Reach(game, Where::Losing) &&
                   game.RunUntil([&] { return manager.Phase() == FlowPhase::GameOver; }) &&
                   (game.RunFrames(kFade), true);
        case Where::Replaying:
            return game.StartPlaying() && game.BotDrop() && PressButton(game, "pause") &&
                   (game.RunFrames(kFade), PressButton(game, "replay")) &&
                   (game.RunFrames(10), manager.Phase() == FlowPhase::Replaying);
        case Where::ReplayingAfterGameOver:
            return Reach(game, Where::GameOver) && PressButton(game, "gameover_replay") &&
                   (game.RunFrames(3), manager.Phase() == FlowPhase::ReplayingAfterGameOver);
    }
    return false;
}

// Performs `request` the way a player or the phone would. A button that is not pressable in
// this phase is not on screen for the player; the operation its click calls is then called
// directly, as a click landing in the frame its screen went away would.
void Perform(GameSession& game, FlowRequest request) {
    GameManager& manager = game.Game();
    switch (request) {
        case FlowRequest::Pause:
            if (!PressButton(game, "pause"))
                manager.ShowPausePopup();
            break;
        case FlowRequest::Resume:
            if (!PressButton(game, "resume"))
                manager.pausePopup()->Hide();
            break;
        case FlowRequest::Replay:
            if (!PressButton(game, "replay"))
                manager.Replay();
            break;
        case FlowRequest::GameOverReplay:
            if (!PressButton(game, "gameover_replay"))
                manager.ReplayAfterGameOver();
            break;
        case FlowRequest::Leaderboard:
            PressButton(game, "leaderboard");
            break;
        case FlowRequest::Back:
            game.InjectBackKey(true);
            game.RunFrames(1);
            game.InjectBackKey(false);
            game.RunFrames(1);
            break;
        case FlowRequest::FocusLost:
            game.Focus(false);
            game.RunFrames(3);
            game.Focus(true);
            break;
        case FlowRequest::FocusGained:
            game.Focus(true);
            break;
    }
}

// What each press does in each phase, by the flow's rules: only a taken replay starts a new game.
bool StartsNewGame(Where where, FlowRequest request) {
    if (where == Where::Replaying || where == Where::ReplayingAfterGameOver)
        return true;  // one is already on its way
    const FlowPhase phase = where == Where::Loading       ? FlowPhase::StartUp
                            : where == Where::AtRest      ? FlowPhase::Playing
                            : where == Where::Placing     ? FlowPhase::Playing
                            : where == Where::Losing      ? FlowPhase::Losing
                            : where == Where::Celebrating ? FlowPhase::Celebrating
                                                          : FlowPhase::GameOver;
    return (request == FlowRequest::Replay || request == FlowRequest::GameOverReplay) &&
           Accepts(phase, request);
}

bool Resting(GameSession& game) {
    const GameManager& manager = game.Game();
    if (manager.Phase() == FlowPhase::GameOver)
        return manager.guiGameOver()->IsShown();
    return manager.Phase() == FlowPhase::Playing && game.Targets().ReadyForDrag();
}

struct Case {
    Where where;
    FlowRequest request;
};

class GameFlowTable : public ::testing::TestWithParam<Case> {};

TEST_P(GameFlowTable, EveryPressLeavesAGameAtRestWithNoScreenOverIt) {
    const Case c = GetParam();
    TempDir dir;
    GameSession game(dir.Path());
    ASSERT_TRUE(Reach(game, c.where)) << "could not reach " << Name(c.where);

    Perform(game, c.request);
    if (c.request == FlowRequest::Back) {
        // No dialog is open and no interstitial is loaded (the ad service fills nothing here):
        // from every screen the back key quits through the thanks screen, at once or when the
        // transition it landed in ends.
        EXPECT_TRUE(
            game.RunUntil([&] { return game.World().GetPlatform()->QuitRequested(); }, 1500))
            << "back did not quit from " << Name(c.where);
        return;
    }

    // A pause popup opened by the press is the player's to close; a leaderboard screen too.
    game.RunFrames(kFade);
    if (PressButton(game, Sdk::LeaderboardScreen::kCloseButtonName))
        game.RunFrames(kFade);
    const bool paused = game.Game().pausePopup()->IsShown();
    if (paused) {
        EXPECT_TRUE(PressButton(game, "resume")) << "the pause popup can be closed";
        game.RunFrames(kFade);
    }
    ASSERT_TRUE(game.RunUntil([&] { return Resting(game); }, 1500))
        << "never came to rest; phase " << ToString(game.Game().Phase());
    game.RunFrames(kFade);  // let any closing fade end

    GameManager& manager = game.Game();
    EXPECT_FALSE(manager.pausePopup()->IsShown());
    if (StartsNewGame(c.where, c.request)) {
        EXPECT_EQ(manager.Phase(), FlowPhase::Playing) << "a new game";
        EXPECT_EQ(game.Score().currentScore(), 0);
    }
    if (manager.Phase() == FlowPhase::Playing) {
        EXPECT_FALSE(manager.guiGameOver()->IsShown()) << "no game-over popup over a live game";
        EXPECT_FALSE(manager.guiGameOver()->canvas()->Enabled());
        EXPECT_FALSE(game.World().FindComponent<GUIHighscore>()->canvas()->Enabled());
        EXPECT_FALSE(game.World().FindComponent<GUILoading>()->canvas()->Enabled());
        EXPECT_FALSE(game.World().FindComponent<GUITransition>()->shadowImage()->Enabled());
        const int placed = manager.placedBlockCount();
        EXPECT_TRUE(game.BotDrop()) << "the live game takes a drop";
        EXPECT_EQ(manager.placedBlockCount(), placed + 1);
    } else {
        EXPECT_EQ(manager.Phase(), FlowPhase::GameOver);
        EXPECT_TRUE(manager.IsPlacingBlock()) << "a lost board takes no drop";
        EXPECT_EQ(game.Score().currentScore(), 0);
    }
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Where where :
         {Where::Loading, Where::AtRest, Where::Placing, Where::Losing, Where::Celebrating,
          Where::GameOver, Where::Replaying, Where::ReplayingAfterGameOver})
        for (int r = 0; r < kFlowRequestCount; ++r)
            cases.push_back({where, static_cast<FlowRequest>(r)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Presses, GameFlowTable, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(Name(info.param.where)) + "_" +
                                    ToString(info.param.request);
                         });

}  // namespace
}  // namespace Tessel
