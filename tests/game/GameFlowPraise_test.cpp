// What a clear tells the player, through the real touch path: the score counter counts the
// piece's cells at the drop and the line bonus when its "+ N" pops up (never before), the "+ N"
// carries its outline, and clears of two lines or more pop the praise badge for their size in the
// middle of the board, just after the "+ N".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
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
    Cells cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 3; x < 8; ++x)
            cells.emplace_back(x, y);
    for (int x = 0; x < columns; ++x)
        for (int y = 3; y < 8; ++y)
            cells.emplace_back(x, y);
    return cells;
}

struct PraiseCase {
    const char* name;
    const char* pieceId;
    Cells filled;
    GridCoordinate target;
    int cells;
    int bonus;
    const char* praise;  // the badge's art, or null for none
};

void PrintTo(const PraiseCase& c, std::ostream* os) {
    *os << c.name;
}

Cells OneRowAndOneColumn() {
    Cells cells;
    for (int x = 0; x < 7; ++x)
        cells.emplace_back(x, 0);
    for (int y = 1; y < 8; ++y)
        cells.emplace_back(7, y);
    return cells;
}

Cells OneRow() {
    Cells cells;
    for (int x = 0; x < 7; ++x)
        cells.emplace_back(x, 0);
    return cells;
}

class GameFlowPraise : public ::testing::TestWithParam<PraiseCase> {
protected:
    void SetUp() override { ASSERT_TRUE(game.StartPlaying()); }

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
    std::string praiseArt;
    Engine::Vec3 praiseAt{};
    bool cellsCounted = false;
    for (; frame < GameSession::kFrameCap && !game.Targets().ReadyForDrag(); ++frame) {
        game.RunFrames(1);
        const int shown = ShownScore();
        const FloatingScore* bonus = ShownBonus();
        const bool bonusVisible =
            bonus != nullptr && bonus->GetGameObject().GetTransform().LocalScale().x > 0.f;
        if (shown == c.cells)
            cellsCounted = true;
        if (shown == c.cells + c.bonus && bonusShownAtFrame < 0) {
            bonusShownAtFrame = frame;
            EXPECT_TRUE(bonusVisible) << "the counter took the bonus before its \"+ N\" showed";
        }
        EXPECT_TRUE(shown == 0 || shown == c.cells || shown == c.cells + c.bonus)
            << "counter " << shown << " at frame " << frame;
        if (bonus != nullptr) {
            EXPECT_EQ(bonus->scoreText()->text(), FloatingScore::FormatScore(c.bonus));
            ASSERT_EQ(bonus->outlineTexts().size(), 8u) << "the \"+ N\" has its outline";
            for (const Engine::Text* ink : bonus->outlineTexts()) {
                EXPECT_EQ(ink->text(), bonus->scoreText()->text());
                EXPECT_FLOAT_EQ(ink->alpha(), bonus->scoreText()->alpha()) << "fades with it";
                EXPECT_LT(ink->sortingOrder(), bonus->scoreText()->sortingOrder());
            }
        }
        if (const HighlightText* p = ShownPraise()) {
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
    EXPECT_GE(bonusShownAtFrame, 0) << "the counter never showed the bonus";

    if (c.praise == nullptr) {
        EXPECT_EQ(praise, nullptr) << "no praise for a single line";
        return;
    }
    ASSERT_GE(praiseShownAtFrame, 0) << "no praise for " << c.name;
    EXPECT_EQ(praiseArt, c.praise);
    EXPECT_GT(praiseShownAtFrame, bonusShownAtFrame) << "the badge follows the \"+ N\"";
    const Engine::Vec3 boardCentre = game.GameBoard().GetGameObject().GetTransform().Position();
    EXPECT_NEAR(praiseAt.x, boardCentre.x, 1e-3f);
    EXPECT_NEAR(praiseAt.y, boardCentre.y, 1e-3f);
    EXPECT_EQ(ShownPraise(), nullptr) << "the badge went back to the pool";
}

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
