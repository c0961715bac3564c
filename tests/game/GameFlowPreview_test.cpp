// The landing preview while a piece is held, through the real touch path: the cue for lines
// about to clear that does not rely on colour.

#include <gtest/gtest.h>

#include <algorithm>

#include "board/LinePreviewPulse.h"
#include "engine/core/Transform.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;

float TileScale(const GridElement& cell) {
    return cell.foregroundTransform()->LocalScale().x;
}

class GameFlowPreview : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.StartPlaying()); }
    GameSession game;
};

TEST_F(GameFlowPreview, LinesAboutToClearPulseWhateverTheirColour) {
    // A blue piece completing a blue row: the colour alone shows no change.
    for (int x = 0; x < 7; ++x)
        game.Fill(x, 0, GridElementType::Blue);
    game.Fill(0, 1, GridElementType::Blue);
    game.SetSlot(1, "Block_1", BlockAngle::ANGLE_0, GridElementType::Blue);
    game.RunFrames(15);

    game.HoldOver(1, 7, 0);
    float smallest = 1.f, largest = 0.f;
    for (int frame = 0; frame < 40; ++frame) {
        game.RunFrames(1);
        smallest = std::min(smallest, TileScale(game.Cell(3, 0)));
        largest = std::max(largest, TileScale(game.Cell(3, 0)));
        EXPECT_FLOAT_EQ(TileScale(game.Cell(0, 1)), 1.f) << "a cell outside the line stays still";
    }
    EXPECT_LT(smallest, 1.f - LinePreviewPulse::DEPTH * 0.8f) << "the row's tiles pulse";
    EXPECT_GT(largest, 1.f - LinePreviewPulse::DEPTH * 0.2f);

    // Moved where it completes nothing: the row is at rest, at full size.
    game.DragTo(game.Over(1, 4, 5));
    game.RunFrames(2);
    for (int x = 0; x < 7; ++x)
        EXPECT_FLOAT_EQ(TileScale(game.Cell(x, 0)), 1.f) << "column " << x;
    game.Lift();
    ASSERT_TRUE(game.Settle());
}

}  // namespace
}  // namespace Tessel
