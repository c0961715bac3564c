// The colour-glyph switch of the pause popup in the running game: off on a first start, flipped
// by a tap, shown at once on every board cell, tray piece and preview, stored, and back on the
// next start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Block.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIToggle.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;
using Testing::TempDir;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The block tiles the world draws now, as "plain" and "glyph" counts (gray, the lost-game look,
// has no glyph and is left out).
struct Tiles {
    int plain = 0;
    int glyph = 0;
};
Tiles DrawnTiles(Engine::World& world) {
    Tiles tiles;
    for (const Engine::SpriteRenderer* renderer : Engine::SpriteRenderer::All()) {
        if (&renderer->GetWorld() != &world || renderer->sprite() == nullptr ||
            !renderer->GetGameObject().ActiveInHierarchy())
            continue;
        const std::string& path = renderer->sprite()->Path();
        if (path.rfind("art/block_", 0) != 0 || path == "art/block_gray.svg")
            continue;
        if (EndsWith(path, "_glyph.svg"))
            ++tiles.glyph;
        else
            ++tiles.plain;
    }
    return tiles;
}

// The tile a cell shows, "" when it shows none.
std::string ForegroundOf(const GridElement& cell) {
    const Engine::Sprite* sprite = cell.foregroundRenderer()->sprite();
    return sprite != nullptr ? sprite->Path() : "";
}

class GameFlowGlyphs : public ::testing::Test {
protected:
    void FlipGlyphs(GameSession& game) {
        game.Tap("pause");
        game.RunFrames(30);
        game.Tap("glyphs");
        game.RunFrames(20);
        game.Tap("resume");
        game.RunFrames(30);
    }
    TempDir dir;
};

TEST_F(GameFlowGlyphs, TheSwitchShowsGlyphsAtOnceEverywhereAndIsStored) {
    {
        GameSession game(dir.Path());
        ASSERT_TRUE(game.StartPlaying());
        game.Fill(2, 2, GridElementType::Pink);
        game.Fill(5, 6, GridElementType::Green);
        EXPECT_EQ(ForegroundOf(game.Cell(2, 2)), "art/block_pink.svg");
        EXPECT_EQ(DrawnTiles(game.World()).glyph, 0) << "glyphs are off on a first start";
        EXPECT_FALSE(PrefsUtils::HasKey(Consts::PREFS_GLYPH_SWITCH));

        FlipGlyphs(game);
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_GLYPH_SWITCH, -1), 1);
        EXPECT_EQ(ForegroundOf(game.Cell(2, 2)), "art/block_pink_glyph.svg");
        EXPECT_EQ(ForegroundOf(game.Cell(5, 6)), "art/block_green_glyph.svg");
        const Tiles on = DrawnTiles(game.World());
        EXPECT_EQ(on.plain, 0) << "every board cell and tray piece shows its glyph";
        EXPECT_GE(on.glyph, 2 + 3);

        // The preview of a held piece and the cells it lands in carry the glyph too.
        game.SetSlot(1, "Block_1", BlockAngle::ANGLE_0, GridElementType::Cyan);
        game.RunFrames(15);
        EXPECT_EQ(DrawnTiles(game.World()).plain, 0) << "a piece dealt with glyphs on has them";
        game.HoldOver(1, 0, 0);
        EXPECT_EQ(DrawnTiles(game.World()).plain, 0);
        game.Lift();
        ASSERT_TRUE(game.Settle());
        EXPECT_EQ(DrawnTiles(game.World()).plain, 0);
        EXPECT_EQ(ForegroundOf(game.Cell(0, 0)), "art/block_cyan_glyph.svg");
    }
    {
        // The next start: the stored setting, the restored board in glyphs, the switch at On.
        GameSession game(dir.Path());
        ASSERT_TRUE(game.StartPlaying());
        ASSERT_TRUE(game.Cell(0, 0).HasData())
            << ::testing::PrintToString(Testing::FilledCells(game.GameBoard()));
        EXPECT_EQ(ForegroundOf(game.Cell(0, 0)), "art/block_cyan_glyph.svg");
        EXPECT_EQ(DrawnTiles(game.World()).plain, 0);
        game.Tap("pause");
        game.RunFrames(30);
        EXPECT_EQ(game.Game().pausePopup()->glyphToggle()->infoText()->text(), "On");
        game.Tap("glyphs");
        game.RunFrames(20);
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_GLYPH_SWITCH, -1), 0);
        EXPECT_EQ(ForegroundOf(game.Cell(0, 0)), "art/block_cyan.svg");
        EXPECT_EQ(DrawnTiles(game.World()).glyph, 0);
    }
}

}  // namespace
}  // namespace Tessel
