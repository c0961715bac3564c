// The touch state machine on the real game scene: what a press outside the tray selects, the
// buttons' input while a piece is held, and every way a held touch can be lost.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Engine::PointerEvent;
using Testing::CountOf;
using Testing::FilledCells;
using Testing::GameSession;
using Testing::HighlightedCells;
using Testing::TempDir;

class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.StartPlaying());
        game.SetSlot(0, "Block_4");
        game.RunFrames(15);
        game.TakeSounds();
    }
    std::vector<Engine::Vec3> PiecePositions() {
        std::vector<Engine::Vec3> positions;
        for (int slot = 0; slot < 3; ++slot) {
            const Block* piece = game.Spawner().GetBlock(slot);
            positions.push_back(piece ? piece->GetTransform().Position()
                                      : Engine::Vec3{-99.f, -99.f});
        }
        return positions;
    }

    TempDir dir;
    GameSession game{dir.Path()};
};

// Screen points that no selection area covers: the board's middle and the top of the screen.
class PlayerInputPressOutsideTheTray : public PlayerInputTest,
                                       public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayerInputPressOutsideTheTray, SelectsNothingAndItsMovesAndReleaseCallNothing) {
    const std::string where = GetParam();
    const Engine::Vec2 at = where == "board" ? game.Over(0, 3, 3) : Engine::Vec2{360.f, 20.f};
    const std::vector<Engine::Vec3> before = PiecePositions();

    game.Press(at);
    for (int i = 1; i <= 6; ++i) {
        game.MoveTo(at + Engine::Vec2{10.f * static_cast<float>(i), 0.f});
        EXPECT_TRUE(game.Buttons().IsEnabledForInput()) << "the buttons stay usable";
    }
    game.Lift();
    game.RunFrames(30);

    EXPECT_EQ(game.Input().SelectedIndex(), -1);
    EXPECT_TRUE(game.TakeSounds().empty());
    EXPECT_EQ(PiecePositions(), before);
    EXPECT_TRUE(HighlightedCells(game.GameBoard()).empty());
    EXPECT_EQ(game.Input().CurrentTouchState(), FingerTouchState::RELEASED);
}

INSTANTIATE_TEST_SUITE_P(Points, PlayerInputPressOutsideTheTray, ::testing::Values("board", "top"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(PlayerInputTest, HoldingAPieceSwitchesTheButtonsOffUntilTheFingerLifts) {
    EXPECT_TRUE(game.Buttons().IsEnabledForInput());
    game.Press(game.SlotPress(0));
    EXPECT_EQ(game.Input().CurrentTouchState(), FingerTouchState::PRESSED);
    EXPECT_FALSE(game.Buttons().IsEnabledForInput());
    EXPECT_EQ(CountOf(game.TakeSounds(), "choose.wav"), 1);

    game.DragTo(game.Over(0, 2, 2));
    EXPECT_EQ(game.Input().CurrentTouchState(), FingerTouchState::HOLD);
    EXPECT_FALSE(game.Buttons().IsEnabledForInput());
    game.Lift();
    EXPECT_EQ(game.Input().CurrentTouchState(), FingerTouchState::RELEASED);
    EXPECT_TRUE(game.Buttons().IsEnabledForInput());
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.Score().currentScore(), 4);
}

// Ways a held touch disappears without the finger lifting.
enum class Loss {
    CancelEvent,         // the platform cancels the touch (a system gesture)
    InputCancelAll,      // every touch dropped at once
    FollowedFingerGone,  // the followed finger is cancelled while a second one stays down
    SecondFingerShown,   // a platform that reports every finger: a second one comes down
};

struct LossCase {
    Loss loss;
    const char* name;
    int framesUntilCancel;  // after the frame that delivers the loss
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerInputTouchLost : public PlayerInputTest,
                             public ::testing::WithParamInterface<LossCase> {};

TEST_P(PlayerInputTouchLost, CancelsTheDragAndSendsThePieceBackWithThePlacedFailedSound) {
    const LossCase& c = GetParam();
    Block* piece = game.Spawner().GetBlock(0);
    const Engine::Vec3 home = piece->originalPosition();
    if (c.loss == Loss::SecondFingerShown)
        game.World().GetInput().SetMultiTouchEnabled(true);
    if (c.loss == Loss::FollowedFingerGone) {
        game.Press(game.SlotPress(0));
        game.Touch(PointerEvent::Kind::Down, {100.f, 100.f}, 1);  // hidden: multi-touch is off
        game.DragTo(game.Over(0, 2, 2));
    } else {
        game.HoldOver(0, 2, 2);
    }
    ASSERT_FALSE(HighlightedCells(game.GameBoard()).empty()) << "the piece is over the board";
    ASSERT_FALSE(game.Buttons().IsEnabledForInput());
    ASSERT_TRUE(game.TakeSounds().size() <= 1) << "at most the pick-up sound so far";

    switch (c.loss) {
        case Loss::CancelEvent:
        case Loss::FollowedFingerGone:
            game.Touch(PointerEvent::Kind::Cancel, game.Over(0, 2, 2));
            break;
        case Loss::InputCancelAll:
            game.World().GetInput().CancelAll();
            game.RunFrames(1);
            break;
        case Loss::SecondFingerShown:
            game.Touch(PointerEvent::Kind::Down, {100.f, 100.f}, 1);
            break;
    }
    for (int i = 0; i < c.framesUntilCancel; ++i) {
        EXPECT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 0) << "frame " << i;
        game.RunFrames(1);
    }
    EXPECT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 1);
    EXPECT_EQ(game.Input().CurrentTouchState(), FingerTouchState::RELEASED);
    EXPECT_TRUE(game.Buttons().IsEnabledForInput());
    EXPECT_TRUE(HighlightedCells(game.GameBoard()).empty());

    // Whatever the fingers do next, the lost drag places nothing.
    game.Touch(PointerEvent::Kind::Up, {100.f, 100.f}, 1);
    game.Lift();
    ASSERT_TRUE(game.Settle());
    game.RunFrames(30);
    EXPECT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 0);
    EXPECT_EQ(game.Spawner().GetBlock(0), piece);
    EXPECT_EQ(piece->GetTransform().Position(), home);
    EXPECT_TRUE(FilledCells(game.GameBoard()).empty());
    EXPECT_EQ(game.Score().currentScore(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, PlayerInputTouchLost,
    ::testing::Values(LossCase{Loss::CancelEvent, "CancelEvent", 1},
                      LossCase{Loss::InputCancelAll, "InputCancelAll", 1},
                      LossCase{Loss::FollowedFingerGone, "FollowedFingerGone", 1},
                      LossCase{Loss::SecondFingerShown, "SecondFingerShown", 0}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return info.param.name; });

// With multi-touch off a second finger is not seen at all: the drag goes on and lands.
TEST_F(PlayerInputTest, ASecondFingerIsIgnoredWhileMultiTouchIsOff) {
    game.Press(game.SlotPress(0));
    game.Touch(PointerEvent::Kind::Down, {100.f, 100.f}, 1);
    game.Touch(PointerEvent::Kind::Move, {140.f, 100.f}, 1);
    game.DragTo(game.Over(0, 2, 2));
    game.Lift();
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 0);
    EXPECT_EQ(game.Score().currentScore(), 4);
    EXPECT_TRUE(game.Cell(2, 2).HasData());
}

// The slot of the last successful selection is the one a later cancel unselects, even when the
// press being cancelled hit no selection area.
TEST_F(PlayerInputTest, ACancelAfterAPressOutsideTheTrayUnselectsTheLastSelectedSlot) {
    game.Press(game.SlotPress(2));
    game.Lift();  // a tap: refused
    ASSERT_TRUE(game.Settle());
    ASSERT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 1);
    ASSERT_EQ(game.Input().SelectedIndex(), 2);

    game.Press(game.Over(0, 4, 4));
    game.World().GetInput().CancelAll();
    game.RunFrames(2);
    EXPECT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 1);
    EXPECT_EQ(game.Input().SelectedIndex(), 2);
    EXPECT_TRUE(game.Buttons().IsEnabledForInput());
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.Spawner().GetBlock(2)->GetTransform().Position(),
              game.Spawner().GetBlock(2)->originalPosition());
}

}  // namespace
}  // namespace Tessel
