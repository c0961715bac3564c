// A screen that changes shape while the game runs (a turned phone, a resized window or browser):
// the running game is laid out again exactly as a first start at the new shape lays it out, and
// play goes on. The tutorial's hand stays clear of the banner's strip on every layout.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/RectTransform.h"
#include "game/TutorialController.h"
#include "sdk/ads/TestBanner.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Engine::Rect;
using Engine::Vec2;
using Testing::GameSession;
using Testing::SessionOptions;

struct Shape {
    Vec2 screen;
    Rect safeArea;  // pixels of the screen, origin top-left; empty: none
};

SessionOptions At(const Shape& shape, bool firstTimePlayer = false) {
    SessionOptions options;
    options.backend.screenSize = shape.screen;
    options.backend.safeArea = shape.safeArea;
    options.firstTimePlayer = firstTimePlayer;
    return options;
}

void Resize(GameSession& game, const Shape& shape) {
    const bool hasSafeArea = shape.safeArea.width > 0.f && shape.safeArea.height > 0.f;
    ASSERT_TRUE(game.Backend().ResizeScreen(
        shape.screen, hasSafeArea ? std::optional<Rect>(shape.safeArea) : std::nullopt));
    game.RunFrames(3);  // the change, the refit in the frame after it, and one more
}

// Everything a shape decides, in render pixels and world units, and where a finger must go to
// play: a resized game and a game started at that shape must agree on all of it.
struct Layout {
    std::vector<float> numbers;
    std::vector<std::string> names;

    void Add(const std::string& name, float value) {
        names.push_back(name);
        numbers.push_back(value);
    }
    void Add(const std::string& name, Vec2 value) {
        Add(name + ".x", value.x);
        Add(name + ".y", value.y);
    }
};

Layout LayoutOf(GameSession& game) {
    Layout layout;
    const Engine::Platform& platform = *game.World().GetPlatform();
    const Engine::Camera& camera = *Engine::Camera::Main(game.World());
    layout.Add("render", platform.ScreenSize());
    const Rect safe = platform.SafeArea();
    layout.Add("safe area", Vec2{safe.x, safe.y});
    layout.Add("safe area size", Vec2{safe.width, safe.height});
    layout.Add("camera size", camera.orthographicSize());
    layout.Add("camera", camera.GetTransform().Position().XY());
    layout.Add("board", game.GameBoard().GetTransform().Position().XY());
    for (int slot = 0; slot < 3; ++slot) {
        const std::string name = "slot " + std::to_string(slot);
        if (const auto press = game.Targets().SlotPress(slot))
            layout.Add(name + " press", *press);
        if (const auto corner = game.Targets().DragTarget(slot, 0, 0))
            layout.Add(name + " over 0,0", *corner);
        if (const auto corner = game.Targets().DragTarget(slot, 7, 7))
            layout.Add(name + " over 7,7", *corner);
    }
    if (const auto pause = game.ButtonCentre("pause"))
        layout.Add("pause button", *pause);
    return layout;
}

void ExpectSameLayout(const Layout& actual, const Layout& expected, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.names, expected.names);
    for (size_t i = 0; i < actual.numbers.size(); ++i) {
        // Half a pixel on screen; world units (the camera, the board) a hundredth of a cell.
        const bool world =
            actual.names[i].rfind("camera", 0) == 0 || actual.names[i].rfind("board", 0) == 0;
        EXPECT_NEAR(actual.numbers[i], expected.numbers[i], world ? 0.01f : 0.5f)
            << actual.names[i];
    }
}

struct Journey {
    const char* name;
    Shape from;
    Shape to;
};

void PrintTo(const Journey& journey, std::ostream* out) {
    *out << journey.name;
}

const Journey kJourneys[] = {
    {"phone turned to landscape", {{1170, 2532}, {}}, {{2532, 1170}, {}}},
    {"notched phone turned, the notch to the left",
     {{720, 1560}, {0, 90, 720, 1440}},
     {{1560, 720}, {90, 0, 1440, 690}}},
    {"desktop window made squat", {{450, 975}, {}}, {{1000, 700}, {}}},
    {"tablet turned", {{768, 1024}, {0, 32, 768, 992}}, {{1024, 768}, {32, 0, 992, 768}}},
    {"browser made taller than a 9:21 phone", {{720, 1280}, {}}, {{600, 1500}, {}}},
};

class ScreenResize : public ::testing::TestWithParam<Journey> {};

TEST_P(ScreenResize, TheGameIsLaidOutAsAFirstStartAtTheNewShapeAndBackAndPlayGoesOn) {
    const Journey& journey = GetParam();
    Layout fresh;
    {
        GameSession first(At(journey.to));
        ASSERT_TRUE(first.StartPlaying());
        fresh = LayoutOf(first);
    }
    GameSession game(At(journey.from));
    ASSERT_TRUE(game.StartPlaying());
    const Layout before = LayoutOf(game);

    Resize(game, journey.to);
    ExpectSameLayout(LayoutOf(game), fresh, "turned");
    // A drop at the new shape, at the places a finger finds the piece and the board now.
    ASSERT_TRUE(game.BotDrop());
    ASSERT_TRUE(game.Settle());
    EXPECT_FALSE(Testing::FilledCells(game.GameBoard()).empty()) << "the drop was not taken";

    Resize(game, journey.from);
    Layout back = LayoutOf(game);
    // The drop took a piece from the tray; compare what the shape decides.
    auto withoutSlots = [](const Layout& layout) {
        Layout kept;
        for (size_t i = 0; i < layout.names.size(); ++i)
            if (layout.names[i].rfind("slot ", 0) != 0)
                kept.Add(layout.names[i], layout.numbers[i]);
        return kept;
    };
    ExpectSameLayout(withoutSlots(back), withoutSlots(before), "turned back");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenResize, ::testing::ValuesIn(kJourneys));

// The drawn rectangle of a UI element on screen.
std::optional<Rect> DrawnRect(GameSession& game, const Engine::GameObject& object) {
    std::optional<Rect> found;
    Engine::CanvasWalker walker;
    walker.Walk(game.World(), [&](const Engine::UiElement& element) {
        if (found || element.object != &object)
            return;
        const Rect& r = element.rect;
        const Vec2 a = element.toScreen.Apply({r.x, r.y});
        const Vec2 b = element.toScreen.Apply({r.x + r.width, r.y + r.height});
        found =
            Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    });
    return found;
}

// Over a whole loop of the hand, its lowest edge on screen (render pixels from the top).
float LowestHandEdge(GameSession& game) {
    const auto* tutorial = game.World().FindComponent<TutorialController>();
    EXPECT_NE(tutorial, nullptr);
    float lowest = 0.f;
    for (int frame = 0; frame < 6 * 60; frame += 5) {
        game.RunFrames(5);
        if (const std::optional<Rect> hand = DrawnRect(game, tutorial->hand()->GetGameObject()))
            lowest = std::max(lowest, hand->y + hand->height);
    }
    return lowest;
}

// Where the tutorial's frame is drawn.
Rect FrameRect(GameSession& game) {
    const auto* tutorial = game.World().FindComponent<TutorialController>();
    return DrawnRect(game, tutorial->highlight()->GetGameObject()).value_or(Rect{});
}

void ExpectSameRect(const Rect& actual, const Rect& expected, const char* when) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << when;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << when;
    EXPECT_NEAR(actual.width, expected.width, 0.5f) << when;
    EXPECT_NEAR(actual.height, expected.height, 0.5f) << when;
}

float BannerTop(GameSession& game) {
    return Sdk::TestBanner::StripRect(game.World().GetPlatform()->SafeArea()).y;
}

TEST(TutorialHand, StaysAboveTheBannerStripOnEveryLayoutAndAfterATurn) {
    const struct {
        const char* name;
        Shape shape;
    } layouts[] = {
        {"phone", {{720, 1560}, {}}},
        {"phone in landscape", {{2532, 1170}, {}}},
        {"notched phone in landscape", {{1560, 720}, {90, 0, 1440, 690}}},
        {"desktop window", {{1280, 800}, {}}},
        {"tablet", {{768, 1024}, {}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        GameSession game(At(layout.shape, /*firstTimePlayer=*/true));
        ASSERT_TRUE(game.StartPlaying());
        ASSERT_TRUE(game.World().FindComponent<TutorialController>()->IsHandShowing());
        EXPECT_LE(LowestHandEdge(game), BannerTop(game));
    }
    // Turned: the frame lies where a first start in landscape puts it, and back again.
    const Shape upright{{1170, 2532}, {}}, landscape{{2532, 1170}, {}};
    Rect landscapeFrame;
    {
        GameSession first(At(landscape, /*firstTimePlayer=*/true));
        ASSERT_TRUE(first.StartPlaying());
        landscapeFrame = FrameRect(first);
    }
    GameSession turned(At(upright, /*firstTimePlayer=*/true));
    ASSERT_TRUE(turned.StartPlaying());
    const Rect uprightFrame = FrameRect(turned);
    Resize(turned, landscape);
    ExpectSameRect(FrameRect(turned), landscapeFrame, "turned to landscape");
    EXPECT_LE(LowestHandEdge(turned), BannerTop(turned)) << "after a turn to landscape";
    Resize(turned, upright);
    ExpectSameRect(FrameRect(turned), uprightFrame, "turned back upright");
    // The step's drop is taken at the new shape.
    ASSERT_TRUE(turned.BotDrop());
    ASSERT_TRUE(turned.Settle());
    EXPECT_FALSE(Testing::FilledCells(turned.GameBoard()).empty()) << "the step's drop was refused";
}

}  // namespace
}  // namespace Tessel
