// The tutorial's overlay on the board it teaches, at six screen shapes: the hand keeps its size
// against the cells everywhere (it points at the piece without covering it), and every step's frame
// goes round exactly the cells the piece will fill, not the rectangle around them.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "board/GridElement.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Image.h"
#include "game/TutorialController.h"
#include "tests/support/GameSession.h"
#include "tests/support/ScreenShapes.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiLayout.h"

namespace Tessel {
namespace {

using Engine::Rect;
using Engine::Vec2;
using Testing::GameSession;
using Testing::SessionOptions;
using Testing::TempDir;

using Shape = Testing::ScreenShape;
const auto& kShapes = Testing::kSixScreenShapes;

// A board cell as drawn, in render pixels.
Rect CellOnScreen(GameSession& game, int x, int y) {
    const Engine::Transform& node = game.Cell(x, y).GetTransform();
    const Vec2 scale = node.LossyScale();
    const Vec2 half{std::abs(scale.x) * 0.5f, std::abs(scale.y) * 0.5f};  // cells are 1 unit
    const Engine::Camera& camera = *Engine::Camera::Main(game.World());
    const Vec2 a = camera.WorldToScreen(node.Position().XY() - half);
    const Vec2 b = camera.WorldToScreen(node.Position().XY() + half);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The drawn rectangles of the tutorial's images called `name`.
std::vector<Rect> Drawn(GameSession& game, const std::string& name) {
    std::vector<Rect> found;
    Engine::CanvasWalker walker;
    walker.Walk(game.World(), [&](const Engine::UiElement& element) {
        const auto* image = element.object->GetComponent<Engine::Image>();
        if (element.object->Name() == name && image != nullptr && image->IsActiveAndEnabled() &&
            element.alpha > 0.01f)
            found.push_back(Testing::ElementScreenRect(element));
    });
    return found;
}

bool Contains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

class TutorialFit : public ::testing::TestWithParam<Shape> {
protected:
    SessionOptions Options() const {
        SessionOptions options{.dataDir = m_Dir.Path(), .firstTimePlayer = true};
        options.backend.screenSize = GetParam().screen;
        options.backend.safeArea = GetParam().safeArea;
        return options;
    }
    TempDir m_Dir;
};

TEST_P(TutorialFit, TheHandKeepsItsSizeAgainstTheCellsAndEachFrameGoesRoundTheTargetsOnly) {
    GameSession game(Options());
    ASSERT_TRUE(game.StartPlaying());
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const auto& data = game.Game().currentTutorialData();
        ASSERT_TRUE(data.has_value());
        const std::vector<GridCoordinate> targets = data->targetPositions;
        game.RunFrames(30);  // the hand on its way to the piece
        const Rect cell = CellOnScreen(game, 0, 0);

        const std::vector<Rect> hands = Drawn(game, "Hand");
        ASSERT_EQ(hands.size(), 1u);
        // The hand's image is drawn in a box about two cells wide (the hand in it about one),
        // as on a 9:16 phone: from 1.7 to 2.4 cells at every shape.
        const float handInCells = hands[0].width / cell.width;
        EXPECT_GE(handInCells, 1.7f) << "the hand's box is " << handInCells << " cells wide";
        EXPECT_LE(handInCells, 2.4f) << "the hand's box is " << handInCells << " cells wide";

        // The frames' images: each target cell inside one, no other cell's middle inside any.
        std::vector<Rect> frames = Drawn(game, "Frame");
        ASSERT_FALSE(frames.empty()) << "no frame drawn";
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                const Rect at = CellOnScreen(game, x, y);
                const bool target =
                    std::any_of(targets.begin(), targets.end(),
                                [&](const GridCoordinate& t) { return t.x == x && t.y == y; });
                const bool framed = std::any_of(frames.begin(), frames.end(), [&](const Rect& f) {
                    return Contains(f, at.Center());
                });
                EXPECT_EQ(framed, target)
                    << "cell " << x << "," << y
                    << (target ? " is a target but not framed" : " is framed but not a target");
                if (target) {
                    // The frame's line runs along the cell's edge, not through the cell.
                    const bool whole =
                        std::any_of(frames.begin(), frames.end(),
                                    [&](const Rect& f) { return Testing::RectInside(at, f, 1.f); });
                    EXPECT_TRUE(whole) << "target " << x << "," << y << " is cut by the frame";
                }
            }
        }
        if (step == 3)
            break;
        game.Drop(1, targets[0].x, targets[0].y);
        ASSERT_TRUE(game.Settle());
    }
}

INSTANTIATE_TEST_SUITE_P(SixShapes, TutorialFit, ::testing::ValuesIn(kShapes),
                         Testing::ShapeTestName<Shape>);

}  // namespace
}  // namespace Tessel
