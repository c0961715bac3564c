// What a clear tells the player, through the real touch path: the score counter counts the
// piece's cells at the drop and the line bonus when its "+ N" pops up (never before), the "+ N"
// carries its outline, and clears of two lines or more pop the praise badge for their size in the
// middle of the board, just after the "+ N".

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/FloatingScore.h"
#include "game/HighlightText.h"
#include "screens/GUIMenu.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;

using Cells = std::vector<GridCoordinate>;

// Rows 0..rows-1 filled from column 3 to 7, columns 0..columns-1 filled from row 3 to 7: the
// 3x3 square dropped on (0, 0) then completes exactly rows + columns lines.
Cells Frame(int rows, int columns) {
    // Both arguments must stay within 0 to 3, the square's side. Frame(2, 1) fills rows 0 and 1
    // and column 0, so the square completes three lines; row 2 is left with only the square's own
    // three cells and stays. The two loops never add the same cell, as one keeps x at 3 or more
    // and the other below 3.
    Cells cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 3; x < 8; ++x)
            cells.emplace_back(x, y);
    for (int x = 0; x < columns; ++x)
        for (int y = 3; y < 8; ++y)
            cells.emplace_back(x, y);
    return cells;
}

// One row of the table at the end: the board before the drop, the piece and where it goes, and
// what the player must then be shown. The target cells must not be in filled.
struct PraiseCase {
    const char* name;
    const char* pieceId;
    Cells filled;
    GridCoordinate target;
    // Points counted at the drop, equal to the piece's size: 1 for Block_1, 9 for Block_9.
    int cells;
    // Points added on top for the lines. It must be above zero, or the test could not tell the
    // cells-only score from the total.
    int bonus;
    const char* praise;  // the badge's art, or null for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PraiseCase; without it a failing case would be printed as raw bytes.
void PrintTo(const PraiseCase& c, std::ostream* os) {
    *os << c.name;
}

Cells OneRowAndOneColumn() {
    Cells cells;
    for (int x = 0; x < 7; ++x)
        cells.emplace_back(x, 0);
    // Starts at 1 to leave the corner (7, 0) open: the single cell dropped there ends row 0 and
    // column 7 together.
    for (int y = 1; y < 8; ++y)
        cells.emplace_back(7, y);
    return cells;
}

// Column 7 stays empty here, so the same drop on (7, 0) completes one line only.
Cells OneRow() {
    Cells cells;
    for (int x = 0; x < 7; ++x)
        cells.emplace_back(x, 0);
    return cells;
}

// GoogleTest builds a fresh fixture, and with it a fresh session, for each test. The TEST_F below
// shares this fixture but has no parameter, so it must not call GetParam().
class GameFlowPraise : public ::testing::TestWithParam<PraiseCase> {
protected:
    // A fatal failure here keeps the test body from running on a game that never started.
    void SetUp() override { ASSERT_TRUE(game.StartPlaying()); }

    // Reads the text on the header, not the score model, so the test sees what the player sees.
    // std::stoi throws if the text does not begin with a number.
    int ShownScore() const { return std::stoi(game.Game().header()->scoreText()->text()); }
    // The praise badge on screen (spawned and not back in the pool), or null.
    const HighlightText* ShownPraise() {
        const HighlightText* shown = nullptr;
        game.World().ForEachComponent<HighlightText>([&shown](HighlightText& praise) {
            if (praise.GetGameObject().ActiveInHierarchy() &&
                praise.renderer()->sprite() != nullptr)
                shown = &praise;
        });
        return shown;
    }
    // An active object with an empty text does not count as shown. Its scale is not looked at
    // here, so callers check for themselves whether it has grown above zero.
    const FloatingScore* ShownBonus() {
        const FloatingScore* shown = nullptr;
        game.World().ForEachComponent<FloatingScore>([&shown](FloatingScore& floating) {
            if (floating.GetGameObject().ActiveInHierarchy() &&
                !floating.scoreText()->text().empty())
                shown = &floating;
        });
        return shown;
    }

    GameSession game;
};

TEST_P(GameFlowPraise, CounterCellsThenBonusWithItsTextAndThePraiseForTheClear) {
    const PraiseCase& c = GetParam();
    for (const GridCoordinate& cell : c.filled)
        game.Fill(cell.x, cell.y);
    game.SetSlot(1, c.pieceId, BlockAngle::ANGLE_0, GridElementType::Yellow);
    game.RunFrames(15);

    game.Drop(1, c.target.x, c.target.y);
    // Frame by frame until the game settles: the counter never runs ahead of the "+ N".
    int bonusShownAtFrame = -1, praiseShownAtFrame = -1, frame = 0;
    const HighlightText* praise = nullptr;
    // Art and position are copied at the badge's first visible frame, because by the time they are
    // compared the badge has been put away.
    std::string praiseArt;
    Engine::Vec3 praiseAt{};
    bool cellsCounted = false;
    // Stops when the next drag is possible or at the frame cap; the assertion after the loop tells
    // the two apart.
    for (; frame < GameSession::kFrameCap && !game.Targets().ReadyForDrag(); ++frame) {
        game.RunFrames(1);
        const int shown = ShownScore();
        const FloatingScore* bonus = ShownBonus();
        const bool bonusVisible =
            bonus != nullptr && bonus->GetGameObject().GetTransform().LocalScale().x > 0.f;
        if (shown == c.cells)
            cellsCounted = true;
        // Taken once, at the first frame with the full total: for ThreeLines the counter goes 0,
        // 9, 69, and this is the frame of the 69.
        if (shown == c.cells + c.bonus && bonusShownAtFrame < 0) {
            bonusShownAtFrame = frame;
            EXPECT_TRUE(bonusVisible) << "the counter took the bonus before its \"+ N\" showed";
        }
        // No value in between is allowed, so a counter that rolled up through 10, 11 and so on
        // would fail.
        EXPECT_TRUE(shown == 0 || shown == c.cells || shown == c.cells + c.bonus)
            << "counter " << shown << " at frame " << frame;
        if (bonus != nullptr) {
            EXPECT_EQ(bonus->scoreText()->text(), FloatingScore::FormatScore(c.bonus));
            // Fatal, since with no outline texts the loop below would check nothing and pass.
            ASSERT_EQ(bonus->outlineTexts().size(), 8u) << "the \"+ N\" has its outline";
            for (const Engine::Text* ink : bonus->outlineTexts()) {
                EXPECT_EQ(ink->text(), bonus->scoreText()->text());
                EXPECT_FLOAT_EQ(ink->alpha(), bonus->scoreText()->alpha()) << "fades with it";
                EXPECT_LT(ink->sortingOrder(), bonus->scoreText()->sortingOrder());
            }
        }
        if (const HighlightText* p = ShownPraise()) {
            // Kept even while the badge is still at zero scale, so the single-line case also
            // catches one that was spawned but had not grown yet.
            praise = p;
            if (praiseShownAtFrame < 0 && p->GetGameObject().GetTransform().LocalScale().x > 0.f) {
                praiseShownAtFrame = frame;
                praiseArt = p->renderer()->sprite()->Path();
                praiseAt = p->GetGameObject().GetTransform().Position();
            }
        }
    }
    ASSERT_TRUE(game.Targets().ReadyForDrag());
    EXPECT_TRUE(cellsCounted) << "the cells are counted first, on their own";
    EXPECT_EQ(game.Score().currentScore(), c.cells + c.bonus);
    // The praise lasts longer than the drop's routine: let it end too.
    game.RunFrames(120);
    EXPECT_EQ(ShownScore(), c.cells + c.bonus);
    // Needs its own check: a value left at -1 would satisfy the frame comparison further down.
    EXPECT_GE(bonusShownAtFrame, 0) << "the counter never showed the bonus";

    if (c.praise == nullptr) {
        EXPECT_EQ(praise, nullptr) << "no praise for a single line";
        return;
    }
    ASSERT_GE(praiseShownAtFrame, 0) << "no praise for " << c.name;
    EXPECT_EQ(praiseArt, c.praise);
    // Strictly later: a badge appearing in the very frame the counter takes the bonus fails.
    EXPECT_GT(praiseShownAtFrame, bonusShownAtFrame) << "the badge follows the \"+ N\"";
    const Engine::Vec3 boardCentre = game.GameBoard().GetGameObject().GetTransform().Position();
    EXPECT_NEAR(praiseAt.x, boardCentre.x, 1e-3f);
    EXPECT_NEAR(praiseAt.y, boardCentre.y, 1e-3f);
    EXPECT_EQ(ShownPraise(), nullptr) << "the badge went back to the pool";
}

// The screen rectangle of the praise badge as drawn now (its art's box at its scale).
Engine::Rect PraiseOnScreen(GameSession& game, const HighlightText& praise) {
    // Half the art's size at its world scale gives two opposite corners, which the camera turns
    // into screen points. A 4 by 2 sprite at scale 0.5 reaches 1 and 0.5 from its centre. Rotation
    // is not taken into account.
    const Engine::Transform& node = praise.GetGameObject().GetTransform();
    const Engine::Vec2 size = praise.renderer()->sprite()->WorldSize();
    const Engine::Vec2 scale = node.LossyScale();
    const Engine::Vec2 half{size.x * std::abs(scale.x) * 0.5f, size.y * std::abs(scale.y) * 0.5f};
    const Engine::Camera& camera = *Engine::Camera::Main(game.World());
    const Engine::Vec2 a = camera.WorldToScreen(node.Position().XY() - half);
    const Engine::Vec2 b = camera.WorldToScreen(node.Position().XY() + half);
    // The minimum and absolute difference give a proper rectangle whichever way the screen's y
    // axis runs.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// A big clear right in the middle of the board: the "+ N" never runs through the praise badge
// popping up there, over the whole of both animations. Six lines through the centre, and three
// rows just above it.
TEST_F(GameFlowPraise, TheBonusKeepsClearOfThePraiseForAClearInTheMiddle) {
    // Each lambda is called on the spot, so both tuples hold plain Cells and have one type, which
    // the braced list needs.
    for (const auto& [name, filled, target] : {std::tuple{"six lines through the centre",
                                                          [] {
                                                              Cells cells;
                                                              for (int a = 0; a < 8; ++a)
                                                                  for (int b = 3; b < 6; ++b)
                                                                      if (a < 3 || a > 5) {
                                                                          // With a in 0, 1, 2, 6, 7 and b in 3 to 5, this cell
                                                                          // belongs to row b and the next, mirrored one to
                                                                          // column b. The 3x3 hole from (3, 3) to (5, 5) stays
                                                                          // open, and filling it completes three rows and
                                                                          // three columns.
                                                                          cells.emplace_back(a, b);
                                                                          cells.emplace_back(b, a);
                                                                      }
                                                              return cells;
                                                          }(),
                                                          GridCoordinate{3, 3}},
                                               std::tuple{"three rows above the centre",
                                                          [] {
                                                              Cells cells;
                                                              for (int x = 0; x < 8; ++x)
                                                                  for (int y = 4; y < 7; ++y)
                                                                      if (x < 3 || x > 5)
                                                                          cells.emplace_back(x, y);
                                                              return cells;
                                                          }(),
                                                          GridCoordinate{3, 4}}}) {
        SCOPED_TRACE(name);
        // Both rounds run in the same session, so each begins by emptying the board.
        game.Game().CleanBoard();
        for (const GridCoordinate& cell : filled)
            game.Fill(cell.x, cell.y);
        game.SetSlot(1, "Block_9", BlockAngle::ANGLE_0, GridElementType::Yellow);
        game.RunFrames(15);
        game.Drop(1, target.x, target.y);
        int together = 0;
        // A fixed count instead of waiting for the next drag, because the animations outlast the
        // drop's routine.
        for (int frame = 0; frame < 240; ++frame) {
            game.RunFrames(1);
            const FloatingScore* bonus = ShownBonus();
            const HighlightText* praise = ShownPraise();
            if (bonus == nullptr || praise == nullptr ||
                bonus->GetGameObject().GetTransform().LocalScale().x <= 0.f ||
                praise->GetGameObject().GetTransform().LocalScale().x <= 0.f ||
                bonus->scoreText()->alpha() <= 0.05f)
                continue;
            // Counts the frames really compared; without it the test would pass if the two were
            // never visible together.
            ++together;
            Engine::Rect ink = bonus->scoreText()->drawnRect();
            // The shift uses the full height, so it comes before the shrink. A line at y 100 with
            // height 40 becomes 104 to 136, a tenth off each end.
            ink.y += ink.height * 0.1f;  // the letters, not the line's gaps above and below
            ink.height *= 0.8f;
            const Engine::Rect badge = PraiseOnScreen(game, *praise);
            // Strict comparisons, so rectangles that only share an edge do not overlap.
            const bool overlap = ink.x < badge.x + badge.width && badge.x < ink.x + ink.width &&
                                 ink.y < badge.y + badge.height && badge.y < ink.y + ink.height;
            EXPECT_FALSE(overlap) << "frame " << frame << ": \"" << bonus->scoreText()->text()
                                  << "\" at y " << ink.y << ".." << ink.y + ink.height
                                  << " runs through the praise at y " << badge.y << ".."
                                  << badge.y + badge.height;
            // One report per round is enough; the following frames would mostly repeat it.
            if (overlap)
                break;
        }
        EXPECT_GT(together, 30) << "the two were not on screen together";
        ASSERT_TRUE(game.Settle());
        game.RunFrames(150);  // both gone
    }
}

// One case for each clear of one to six lines; four, five and six share the same badge. The lambda
// turns each name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Clears, GameFlowPraise,
    ::testing::Values(
        PraiseCase{"OneLine", "Block_1", OneRow(), {7, 0}, 1, 10, nullptr},
        PraiseCase{
            "TwoLines", "Block_1", OneRowAndOneColumn(), {7, 0}, 1, 30, "art/praise_cool.svg"},
        PraiseCase{"ThreeLines", "Block_9", Frame(2, 1), {0, 0}, 9, 60, "art/praise_good.svg"},
        PraiseCase{"FourLines", "Block_9", Frame(3, 1), {0, 0}, 9, 100, "art/praise_excellent.svg"},
        PraiseCase{"FiveLines", "Block_9", Frame(3, 2), {0, 0}, 9, 150, "art/praise_excellent.svg"},
        PraiseCase{"SixLines", "Block_9", Frame(3, 3), {0, 0}, 9, 240, "art/praise_excellent.svg"}),
    [](const ::testing::TestParamInfo<PraiseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Tessel
