// The test ads keep to the safe area on every phone shape the game supports: the banner is a strip
// at its bottom that covers neither the tray nor any button, and the interstitial's buttons lie
// inside it, clear of a notch.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/TouchArea.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/RectTransform.h"
#include "game/PlayerInput.h"
#include "tests/ads/AdGame.h"

namespace Tessel {
namespace {

using Testing::AdGame;

// Strict comparisons mean that rects sharing only an edge do not overlap: one with y 100 and
// height 50 is clear of one starting at y 150.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const Engine::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A rect from two opposite corners in any order.
Engine::Rect Span(Engine::Vec2 a, Engine::Vec2 b) {
    // Sorting the corners keeps width and height from going negative when a conversion flips an
    // axis: corners (30, 80) and (10, 20) give x 10, y 20, width 20, height 60.
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top};
}

// Starts a new game for each screen shape, waits for the banner, and compares its rect with the
// safe area, the tray's touch areas and the buttons, all in render pixels. Touch areas get there
// through the camera and buttons through their root canvas, so the two loops convert differently.
TEST(AdBannerLayout, TheBannerSitsAtTheBottomOfTheSafeAreaClearOfTheTrayAndEveryButton) {
    struct Shape {
        const char* name;
        Engine::Vec2 screen;
        Engine::Rect safeArea;  // from the top-left; empty: the whole screen
    };
    // In the notched shape the safe area ends at 130 + 2080 = 2210 of 2340, which leaves 130
    // pixels below it. A banner placed at the bottom of the screen instead of the safe area would
    // fail there.
    const Shape shapes[] = {
        {"9:16", {1080.f, 1920.f}, {}},
        {"9:19.5", {1080.f, 2340.f}, {}},
        {"9:19.5 with a notch and a bar", {1080.f, 2340.f}, {0.f, 130.f, 1080.f, 2080.f}},
        {"9:21", {1080.f, 2520.f}, {}},
        {"3:4", {1536.f, 2048.f}, {}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Testing::SessionOptions options;
        options.backend.screenSize = shape.screen;
        options.backend.safeArea = shape.safeArea;
        AdGame game("admob=0.5", options);
        // Allows up to 1200 frames. A failed assertion ends the whole test, so the remaining
        // shapes are not tried, whereas the EXPECT checks below let the loop go on.
        ASSERT_TRUE(game.RunUntil([&] { return game.Banner() != nullptr; }, 20 * 60));
        game.RunFrames(30);

        const Engine::Rect banner = game.Banner()->ScreenRect();
        // The game renders 720 pixels wide; the safe area keeps its share of the screen.
        const Engine::Rect given = shape.safeArea.width > 0.f
                                       ? shape.safeArea
                                       : Engine::Rect{0.f, 0.f, shape.screen.x, shape.screen.y};
        // One factor serves both axes because the aspect ratio is kept. For the notched shape it
        // is 720 / 1080, so the safe top of 130 becomes about 86.7 and the safe bottom of 2210
        // about 1473.3.
        const float toRender = 720.f / shape.screen.x;
        const Engine::Rect safe{given.x * toRender, given.y * toRender, given.width * toRender,
                                given.height * toRender};
        EXPECT_NEAR(banner.y + banner.height, safe.y + safe.height, 0.01f) << "at the safe bottom";
        EXPECT_NEAR(banner.width, safe.width, 0.01f) << "full width";
        // A banner with no height could still meet the two checks above.
        EXPECT_GT(banner.height, 0.f);

        const Engine::Camera* camera = Engine::Camera::Main(game.World());
        ASSERT_NE(camera, nullptr);
        int areas = 0;
        game.World().ForEachComponent<Engine::TouchArea>([&](Engine::TouchArea& area) {
            // A touch area lives in world space with its size centred on its transform, so two
            // opposite corners are enough to find its screen rect. Span puts them in order
            // whichever way the camera maps the y axis.
            const Engine::Vec2 centre = area.GetTransform().Position().XY();
            const Engine::Vec2 half = area.Size() * 0.5f;
            const Engine::Rect onScreen =
                Span(camera->WorldToScreen(centre - half), camera->WorldToScreen(centre + half));
            EXPECT_FALSE(Overlap(banner, onScreen))
                << "tray area " << area.GetGameObject().Tag() << " at " << Describe(onScreen)
                << " under the banner at " << Describe(banner);
            ++areas;
        });
        // Guards against an empty pass: with no touch areas in the scene, the loop above would
        // check nothing and still succeed.
        EXPECT_EQ(areas, 3);

        game.World().ForEachComponent<Engine::Button>([&](Engine::Button& button) {
            // Hidden buttons cannot be covered, and the banner's own button lies on the banner, so
            // it would always report an overlap.
            if (!button.IsActiveAndEnabled() ||
                button.GetGameObject().Name() == Sdk::TestBanner::kButtonName)
                return;
            const auto* rect = button.GetGameObject().GetComponent<Engine::RectTransform>();
            const Engine::Canvas* root = nullptr;
            // Climbs from the button through all its ancestors, passing over nested canvases that
            // are not roots, because the conversion to screen pixels is taken from the root
            // canvas.
            for (Engine::Transform* node = &button.GetTransform(); node != nullptr;
                 node = node->Parent()) {
                if (auto* canvas = node->GetGameObject().GetComponent<Engine::Canvas>();
                    canvas != nullptr && canvas->IsRootCanvas())
                    root = canvas;
            }
            // Leaves only this button's callback; the walk goes on to the next button.
            if (rect == nullptr || root == nullptr)
                return;
            const Engine::Rect own = rect->CanvasRect();
            const Engine::Affine2 toScreen = root->CanvasToScreen();
            const Engine::Rect onScreen =
                Span(toScreen.Apply({own.x, own.y}),
                     toScreen.Apply({own.x + own.width, own.y + own.height}));
            EXPECT_FALSE(Overlap(banner, onScreen))
                << "button " << button.GetGameObject().Name() << " at " << Describe(onScreen);
        });
    }
}

// Shows a test interstitial on each shape and checks that the close and click buttons, as actually
// drawn, stay within all four sides of the safe area.
TEST(AdBannerLayout, TheTestInterstitialsButtonsLieInsideTheSafeArea) {
    struct Shape {
        const char* name;
        Engine::Vec2 screen;
        Engine::Rect safeArea;  // from the top-left
    };
    // Only the last shape is inset on the left and right too: 40 + 1456 = 1496 of 1536 across and
    // 40 + 1968 = 2008 of 2048 down, so 40 pixels are lost on every side.
    const Shape shapes[] = {
        {"360x840 with a 32 px notch", {360.f, 840.f}, {0.f, 32.f, 360.f, 808.f}},
        {"9:19.5 with a notch and a bar", {1080.f, 2340.f}, {0.f, 130.f, 1080.f, 2080.f}},
        {"3:4 with rounded corners", {1536.f, 2048.f}, {40.f, 40.f, 1456.f, 1968.f}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Testing::SessionOptions options;
        options.backend.screenSize = shape.screen;
        options.backend.safeArea = shape.safeArea;
        // Makes every ad request fail except AdMob's interstitial, so that is the ad the wait
        // below finds.
        AdGame game("all=fail,admob.interstitial=1", options);
        // Waits until the ad can be closed as well as shown, since its close button is one of the
        // two looked for. The null test has to come first.
        ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr && game.Ad()->CanClose(); }));
        game.RunFrames(2);
        // Already in render pixels, so it needs none of the scaling that the banner test does by
        // hand.
        const Engine::Rect safe = game.World().GetPlatform()->SafeArea();  // render pixels
        for (const char* name :
             {Sdk::TestAdScreen::kCloseButtonName, Sdk::TestAdScreen::kClickButtonName}) {
            // Stays empty if the walk meets no element of this name, so a button that is not drawn
            // fails by name below instead of passing unchecked.
            std::optional<Engine::Rect> button;
            Engine::CanvasWalker walker;
            walker.Walk(game.World(), [&](const Engine::UiElement& element) {
                if (element.object->Name() == name)
                    button = Span(element.toScreen.Apply({element.rect.x, element.rect.y}),
                                  element.toScreen.Apply({element.rect.x + element.rect.width,
                                                          element.rect.y + element.rect.height}));
            });
            ASSERT_TRUE(button.has_value()) << name << " is not drawn";
            // The 0.01 pixel allowance absorbs float rounding in the conversions, so a button
            // exactly on the edge passes.
            EXPECT_GE(button->y, safe.y - 0.01f) << name << " at " << Describe(*button);
            EXPECT_GE(button->x, safe.x - 0.01f) << name << " at " << Describe(*button);
            EXPECT_LE(button->x + button->width, safe.x + safe.width + 0.01f)
                << name << " at " << Describe(*button);
            EXPECT_LE(button->y + button->height, safe.y + safe.height + 0.01f)
                << name << " at " << Describe(*button);
        }
    }
}

}  // namespace
}  // namespace Tessel
