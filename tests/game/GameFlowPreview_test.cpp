// The landing preview while a piece is held, through the real touch path: every frame it shows
// the cells under the piece as that frame draws it, so a release lands exactly where the preview
// was, whether the finger moved, rested, flicked or let go right after a move; and the cue for
// lines about to clear that does not rely on colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/LinePreviewPulse.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::FilledCells;
using Testing::GameSession;
using Testing::HighlightedCells;

using Cells = std::vector<GridCoordinate>;

Cells Sorted(Cells cells) {
    std::sort(cells.begin(), cells.end(), [](const GridCoordinate& a, const GridCoordinate& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return cells;
}

// The board cells under the piece's cells where the piece is drawn now; empty unless every cell
// of the piece is over its own empty board cell (while it grows from tray size, several of its
// cells can sit over one board cell).
Cells UnderDrawnPiece(const Board& board, const Block& piece) {
    Cells cells;
    for (const Engine::Transform* cell : piece.elements()) {
        const GridElement* element = board.GetElementByWorldPosition(cell->Position());
        if (element == nullptr || element->HasData())
            return {};
        for (const GridCoordinate& seen : cells) {
            if (seen.Compare(element->coordinate()))
                return {};
        }
        cells.push_back(element->coordinate());
    }
    return Sorted(cells);
}

// Cells previewed as the landing place (the piece's colour, half clear).
Cells LandingPreview(const Board& board) {
    Cells cells;
    for (const GridCoordinate& c : HighlightedCells(board)) {
        if (board.GetElement(c.x, c.y)->state() == GridElementState::EMPTY_HIGHLIGHT)
            cells.push_back(c);
    }
    return Sorted(cells);
}

float TileScale(const GridElement& cell) {
    return cell.foregroundTransform()->LocalScale().x;
}

class GameFlowPreview : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.StartPlaying()); }
    GameSession game;
};

enum class Drag { Moving, Resting, Flick, ReleaseRightAfterAMove };

struct DragCase {
    const char* name;
    Drag drag;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class GameFlowPreviewDrags : public GameFlowPreview,
                             public ::testing::WithParamInterface<DragCase> {
protected:
    // After every frame the piece is held: what is previewed is what lies under the piece.
    void Check() {
        ++frames;
        const Block* piece = game.Spawner().GetBlock(kSlot);
        if (piece == nullptr || !piece->isHeld())
            return;
        const Cells drawn = UnderDrawnPiece(game.GameBoard(), *piece);
        lastPreview = LandingPreview(game.GameBoard());
        EXPECT_EQ(lastPreview, moved ? drawn : Cells{}) << "frame " << frames << " of the drag";
    }
    void Press(Engine::Vec2 at) {
        game.Press(at);
        Check();
    }
    void MoveTo(Engine::Vec2 at) {
        moved = true;
        game.MoveTo(at);
        Check();
    }
    void Rest(int count) {
        for (int i = 0; i < count; ++i) {
            game.RunFrames(1);
            Check();
        }
    }

    static constexpr int kSlot = 1;
    int frames = 0;
    bool moved = false;
    Cells lastPreview;
};

TEST_P(GameFlowPreviewDrags, TheReleaseLandsWhereThePreviewWas) {
    game.SetSlot(kSlot, "Block_9", BlockAngle::ANGLE_0, GridElementType::Green);  // 3x3
    game.RunFrames(15);
    const Engine::Vec2 from = game.SlotPress(kSlot);
    const Engine::Vec2 target = game.Over(kSlot, 2, 3);
    const Engine::Vec2 next = game.Over(kSlot, 4, 4);

    Press(from);
    switch (GetParam().drag) {
        case Drag::Moving:
            for (int i = 1; i <= 8; ++i)
                MoveTo(Engine::Lerp(from, target, i / 8.f));
            break;
        case Drag::Resting:
            // One move most of the way, then the finger rests: the piece catches up and the
            // preview with it, with no touch event at all.
            MoveTo(Engine::Lerp(from, target, 0.9f));
            MoveTo(target);
            Rest(40);
            EXPECT_EQ(
                lastPreview,
                Sorted({{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}))
                << "at rest the preview is under the finger's target";
            break;
        case Drag::Flick:
            // One long move and straight off: the piece is still on its way.
            MoveTo(target);
            break;
        case Drag::ReleaseRightAfterAMove:
            for (int i = 1; i <= 8; ++i)
                MoveTo(Engine::Lerp(from, target, i / 8.f));
            Rest(20);
            MoveTo(next);
            break;
    }
    const Cells previewed = lastPreview;
    game.Lift();
    ASSERT_TRUE(game.Settle());

    std::vector<std::string> expected;
    for (const GridCoordinate& c : previewed)
        expected.push_back(std::to_string(c.x) + "," + std::to_string(c.y) + ":4");
    EXPECT_EQ(FilledCells(game.GameBoard()), expected)
        << (previewed.empty() ? "nothing previewed: the drop is refused and the board stays empty"
                              : "the piece lands on the previewed cells");
    if (GetParam().drag != Drag::Flick) {
        EXPECT_FALSE(previewed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, GameFlowPreviewDrags,
    ::testing::Values(DragCase{"Moving", Drag::Moving}, DragCase{"Resting", Drag::Resting},
                      DragCase{"Flick", Drag::Flick},
                      DragCase{"ReleaseRightAfterAMove", Drag::ReleaseRightAfterAMove}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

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

// A drag that ends without a drop takes its whole preview off the board, the lines it would
// have completed included.
enum class Interruption { FocusLost, TouchCancelled };

class GameFlowPreviewUnpaint : public GameFlowPreview,
                               public ::testing::WithParamInterface<Interruption> {};

TEST_P(GameFlowPreviewUnpaint, EveryPreviewedCellIsUnpainted) {
    for (int x = 0; x < 7; ++x)
        game.Fill(x, 0, GridElementType::Yellow);
    game.SetSlot(1, "Block_1", BlockAngle::ANGLE_0, GridElementType::Pink);
    game.RunFrames(15);
    game.HoldOver(1, 7, 0);
    ASSERT_EQ(HighlightedCells(game.GameBoard()).size(), 8u) << "the landing cell and its row";

    if (GetParam() == Interruption::FocusLost) {
        game.Focus(false);
        game.Focus(true);
    } else {
        // A system gesture takes the touch: it is lost without an end.
        game.Touch(Engine::PointerEvent::Kind::Cancel, game.Over(1, 7, 0));
    }
    game.RunFrames(30);
    EXPECT_TRUE(HighlightedCells(game.GameBoard()).empty());
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(game.Cell(x, 0).foregroundRenderer()->sprite(),
                  game.Colour(GridElementType::Yellow).icon)
            << "column " << x << " shows its own colour again";
        EXPECT_FLOAT_EQ(TileScale(game.Cell(x, 0)), 1.f);
    }
    EXPECT_FALSE(game.Cell(7, 0).HasData());
}

INSTANTIATE_TEST_SUITE_P(Drags, GameFlowPreviewUnpaint,
                         ::testing::Values(Interruption::FocusLost, Interruption::TouchCancelled),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                             return info.param == Interruption::FocusLost ? "FocusLost"
                                                                          : "TouchCancelled";
                         });

}  // namespace
}  // namespace Tessel
