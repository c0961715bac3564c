// The tutorial as a first-time player meets it: the running game, driven through the real touch
// path and the game manager's own placement flow. Picking up the step's piece hides the hand,
// a drop off the targets is refused and restarts it, the drop on them is taken and the next step
// follows; a replay puts the step back; the three steps end the tutorial for good, the flag
// committed with the moment that ends it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Consts.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "game/TutorialController.h"
#include "game/TutorialFlow.h"
#include "tests/support/GameSession.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Cells = std::vector<GridCoordinate>;
using Testing::FilledCells;
using Testing::GameSession;
using Testing::SessionOptions;
using Testing::TempDir;

const Cells kStep1Targets{{3, 3}, {4, 3}, {3, 4}, {4, 4}};
const Cells kStep2Targets{{5, 1}, {6, 1}, {5, 2}, {6, 2}};
const Cells kStep3Targets{{1, 6}, {1, 7}, {2, 6}};

SessionOptions FirstTime(const TempDir& dir) {
    return SessionOptions{.dataDir = dir.Path(), .firstTimePlayer = true};
}

const Cells& CurrentTargets(GameSession& game) {
    static const Cells none;
    const auto& step = game.Game().currentTutorialData();
    return step ? step->targetPositions : none;
}

TutorialController& Tutorial(GameSession& game) {
    return *game.Game().tutorial();
}

// After a drop: until the game takes the next drag (the next step is up by then).
void Settle(GameSession& game) {
    ASSERT_TRUE(game.Settle());
}

TEST(TutorialPlay, PickingUpThePieceHidesTheHandAndOnlyTheTargetsTakeIt) {
    TempDir dir;
    GameSession game(FirstTime(dir));
    ASSERT_TRUE(game.StartPlaying());
    ASSERT_EQ(CurrentTargets(game), kStep1Targets);
    game.RunFrames(45);  // the hand is somewhere along its loop
    ASSERT_TRUE(Tutorial(game).IsHandShowing());
    const std::vector<std::string> before = FilledCells(game.GameBoard());

    game.Press(game.SlotPress(1));
    EXPECT_FALSE(Tutorial(game).IsHandShowing()) << "the hand goes as the piece is picked up";
    EXPECT_TRUE(Tutorial(game).IsShowing()) << "the frame stays while the piece is held";
    // Fits the board, but off the targets; then half on them: refused, the hand loops again.
    // Held there, nothing lights up as a spot that takes the piece would.
    game.DragTo(game.Over(1, 0, 0));
    EXPECT_TRUE(Testing::HighlightedCells(game.GameBoard()).empty())
        << "an off-target spot lights up like the target";
    game.Lift();
    ASSERT_TRUE(game.Settle());
    EXPECT_TRUE(Tutorial(game).IsHandShowing()) << "a refused drop restarts the hand";
    game.Drop(1, 3, 2);
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(FilledCells(game.GameBoard()), before);
    EXPECT_EQ(CurrentTargets(game), kStep1Targets);
    EXPECT_TRUE(Tutorial(game).IsHandShowing());

    game.HoldOver(1, 3, 3);
    EXPECT_THAT(Testing::HighlightedCells(game.GameBoard()),
                ::testing::UnorderedElementsAreArray(kStep1Targets))
        << "the target lights up";
    game.Lift();
    EXPECT_FALSE(Tutorial(game).IsShowing()) << "the overlay hides as soon as the drop is taken";
    Settle(game);
    EXPECT_EQ(CurrentTargets(game), kStep2Targets);
    EXPECT_TRUE(Tutorial(game).IsShowing());
    EXPECT_TRUE(Tutorial(game).IsHandShowing());
    EXPECT_EQ(game.Spawner().GetBlock(0), nullptr) << "step 2's tray replaced the fresh deal";
    EXPECT_EQ(game.Spawner().GetBlock(2), nullptr);
    EXPECT_EQ(game.Spawner().GetBlock(1)->typeData().type, GridElementType::Pink);
    EXPECT_EQ(FilledCells(game.GameBoard()).size(), 10u);
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0), 0);
}

TEST(TutorialPlay, AReplayFromThePausePopupPutsTheStepBackOnTheClearedBoard) {
    TempDir dir;
    GameSession game(FirstTime(dir));
    ASSERT_TRUE(game.StartPlaying());
    game.Drop(1, 3, 3);
    Settle(game);
    ASSERT_EQ(CurrentTargets(game), kStep2Targets);

    game.Tap("pause");
    game.RunFrames(15);
    game.Tap("replay");
    ASSERT_TRUE(game.RunUntil([&] {
        return game.Game().Phase() == FlowPhase::Playing && game.Targets().ReadyForDrag();
    }));
    EXPECT_EQ(CurrentTargets(game), kStep2Targets);
    EXPECT_EQ(game.Spawner().GetBlock(0), nullptr);
    EXPECT_EQ(game.Spawner().GetBlock(2), nullptr);
    ASSERT_NE(game.Spawner().GetBlock(1), nullptr);
    EXPECT_EQ(game.Spawner().GetBlock(1)->Id(), "Block_4");
    EXPECT_TRUE(Tutorial(game).IsHandShowing());
    // The step stands on its own: its row still clears, and the last step follows.
    const int score = game.Score().currentScore();
    game.Drop(1, 5, 1);
    Settle(game);
    EXPECT_EQ(game.Score().currentScore(), score + 4 + 10);
    EXPECT_EQ(CurrentTargets(game), kStep3Targets);
}

TEST(TutorialPlay, TheThreeStepsEndTheTutorialForGood) {
    TempDir dir;
    {
        GameSession game(FirstTime(dir));
        ASSERT_TRUE(game.StartPlaying());
        std::vector<int> points;
        for (const Cells& targets : {kStep1Targets, kStep2Targets, kStep3Targets}) {
            ASSERT_EQ(CurrentTargets(game), targets);
            const int before = game.Score().currentScore();
            ASSERT_TRUE(game.BotDrop());
            points.push_back(game.Score().currentScore() - before);
        }
        EXPECT_EQ(points, (std::vector<int>{4, 4 + 10, 3 + 30})) << "no line, a row, two lines";
        EXPECT_FALSE(game.Game().currentTutorialData().has_value());
        EXPECT_FALSE(Tutorial(game).IsShowing());
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_NE(game.Spawner().GetBlock(slot), nullptr) << "a fresh tray for the game";
        PrefsStore reader;  // stored and saved: another reader of the file sees it
        reader.Open(dir.StorePath());
        EXPECT_EQ(reader.GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0), 1);
    }
    GameSession next(dir.Path());  // the next start: no step, the game goes on
    ASSERT_TRUE(next.StartPlaying());
    EXPECT_FALSE(next.Game().currentTutorialData().has_value());
    EXPECT_FALSE(Tutorial(next).IsShowing());
}

// A kill can land between any two commits. Every commit that marks the tutorial as shown must
// also hold the moment after the drop that finished it (its cells, a full fresh tray), never the
// last step's board with its one-piece tray, which a restart could neither play nor lose.
TEST(TutorialPlay, TheFlagThatEndsTheTutorialIsCommittedWithTheMomentThatEndsIt) {
    TempDir dir;
    GameSession game(FirstTime(dir));
    struct OnDisk {
        int shown = 0;
        std::string board, tray;
    };
    std::vector<OnDisk> commits;
    PrefsUtils::Store().SetOnCommitted([&] {
        PrefsStore reader;
        reader.Open(dir.StorePath());
        commits.push_back({reader.GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0),
                           reader.GetString(Consts::PREFS_BOARD_SAVED_DATA, ""),
                           reader.GetString(Consts::PREFS_BLOCK_SAVED_DATA, "")});
    });
    ASSERT_TRUE(game.StartPlaying());
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(game.BotDrop());
    ASSERT_TRUE(game.Settle());
    const std::string finished = game.GameBoard().GetBoardData();
    PrefsUtils::Store().SetOnCommitted(nullptr);

    const auto first =
        std::find_if(commits.begin(), commits.end(), [](const OnDisk& c) { return c.shown == 1; });
    ASSERT_NE(first, commits.end()) << "the flag reached the file";
    EXPECT_EQ(first->board, finished) << "committed with the board the last drop left";
    const auto tray = nlohmann::json::parse(first->tray, nullptr, false);
    ASSERT_TRUE(tray.is_object()) << first->tray;
    for (const auto& slot : tray["blocks"])
        EXPECT_NE(slot["id"], "") << "a full fresh tray, not the step's one piece: " << first->tray;
}

}  // namespace
}  // namespace Tessel
