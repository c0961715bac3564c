// Screen fitting on the phone shapes the game ships for: which way each canvas scales, where its
// "SafeArea" child lands with and without notches, and the camera size of each aspect band.

#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Logger.h"
#include "screens/CanvasResize.h"
#include "screens/MultipleResolutionCamera.h"

namespace Tessel {
namespace {

using Engine::Rect;
using Engine::Vec2;

// Each case builds a canvas and a camera on a headless backend that reports a chosen screen size
// and safe area, then reads back what CanvasResize and MultipleResolutionCamera wrote. The results
// are read without stepping the world, so fitting has to happen while a component is being added,
// and whatever it works on must be there first. The reported safe area counts from the top left
// while anchors count from the bottom, so expected values are flipped: on a 2340 px screen a 140
// px notch gives a top anchor of 2200 / 2340.
constexpr Vec2 kDesign{720.f, 1280.f};

// One screen: its canvas (with a scaler and a stretched "SafeArea" child) and its camera, each
// fitted by its component as a scene would do.
struct Phone {
    explicit Phone(Vec2 size, Rect safeAreaFromTop = {}, bool withSafeArea = true)
        : backend(Engine::HeadlessBackend::Options{size, safeAreaFromTop}), world(&backend) {
        Engine::GameObject& object = world.CreateObject("Canvas");
        object.AddComponent<Engine::RectTransform>();
        canvas = &object.AddComponent<Engine::Canvas>();
        // The match starts at 0.5, which is neither expected result, so a 0 or 1 read later must
        // have been written by CanvasResize.
        scaler = &object.AddComponent<Engine::CanvasScaler>(kDesign, 0.5f);
        if (withSafeArea) {
            Engine::GameObject& child = world.CreateObject("SafeArea", &object.GetTransform());
            safeArea = &child.AddComponent<Engine::RectTransform>();
            safeArea->SetAnchors({0.f, 0.f}, {1.f, 1.f});
            safeArea->SetSizeDelta({0.f, 0.f});
        }
        resize = &object.AddComponent<CanvasResize>();

        Engine::GameObject& cameraObject = world.CreateObject("Main Camera");
        // 5 is none of the band sizes, so a camera left alone cannot pass the size check.
        camera = &cameraObject.AddComponent<Engine::Camera>(5.f);
        cameraObject.AddComponent<MultipleResolutionCamera>();
    }

    // The world is given a pointer to the backend. Members are built in declaration order and
    // destroyed in reverse, so this has to stay above world.
    Engine::HeadlessBackend backend;  // outlives the world
    Engine::World world;
    Engine::Canvas* canvas = nullptr;
    Engine::CanvasScaler* scaler = nullptr;
    // Null when the phone was built with withSafeArea false.
    Engine::RectTransform* safeArea = nullptr;
    CanvasResize* resize = nullptr;
    Engine::Camera* camera = nullptr;
};

// The camera bands go by width / height, whereas aspectRatio() is height / width: 1080 x 2340 is
// 0.4615 for the camera (size 9.61) and 2.1667 for the canvas (match 0).
TEST(ScreenAdaptation, CanvasesAndCameraFitEachPhoneShapeAndItsNotch) {
    struct Case {
        const char* name;
        Vec2 screen;
        Rect safeFromTop;  // as the platform reports it: origin top-left; empty = whole screen
        // 0 scales by the width, 1 by the height. At 1080 x 2340 a match of 0 gives a scale of
        // 1080 / 720 = 1.5 and a canvas of 720 x 1560; at 1536 x 2048 a match of 1 gives 2048 /
        // 1280 = 1.6 and 960 x 1280.
        float match;
        Vec2 anchorMin, anchorMax;
        float cameraSize;
    };
    const Case cases[] = {
        {"9:16, no insets", {1080, 1920}, {}, 0.f, {0, 0}, {1, 1}, 8.02f},
        {"9:18", {1080, 2160}, {}, 0.f, {0, 0}, {1, 1}, 9.3f},
        // A top notch only: no lift, the top anchor comes down to the notch.
        {"9:19.5, notch 140",
         {1080, 2340},
         {0, 140, 1080, 2200},
         0.f,
         {0, 0},
         {1, 0.940171f},
         9.61f},
        // Both insets: the bottom rises 25 px above the bar (80 + 25 = 105); the top stays at
        // the notch (2260), never lifted into it.
        {"9:19.5, notch 80 and bar 80",
         {1080, 2340},
         {0, 80, 1080, 2180},
         0.f,
         {0, 0.044872f},
         {1, 0.965812f},
         9.61f},
        {"9:20, bar 60: only the bottom rises",
         {1080, 2400},
         {0, 0, 1080, 2340},
         0.f,
         {0, 0.035417f},
         {1, 1},
         9.85f},
        {"9:21, notch 96 and bar 48",
         {1080, 2520},
         {0, 96, 1080, 2376},
         0.f,
         {0, 0.028968f},
         {1, 0.961905f},
         9.24f},
        {"3:4 tablet, camera notch 64",
         {1536, 2048},
         {0, 64, 1536, 1984},
         1.f,
         {0, 0},
         {1, 0.96875f},
         8.02f},
        {"3:4 tablet, rounded sides 40",
         {1536, 2048},
         {40, 0, 1456, 2048},
         1.f,
         {0.026042f, 0},
         {0.973958f, 1},
         8.02f},
        {"2:3, exactly 1.5 follows the height", {1000, 1500}, {}, 1.f, {0, 0}, {1, 1}, 8.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phone phone(c.screen, c.safeFromTop);
        EXPECT_NEAR(phone.resize->aspectRatio(), c.screen.y / c.screen.x, 1e-5f);
        EXPECT_EQ(phone.scaler->matchWidthOrHeight(), c.match);
        // Tall phones keep the whole design width, squat screens the whole design height.
        const Vec2 canvasSize = phone.canvas->CanvasSize();
        if (c.match == 0.f)
            EXPECT_NEAR(canvasSize.x, kDesign.x, 0.01f);
        else
            EXPECT_NEAR(canvasSize.y, kDesign.y, 0.01f);

        EXPECT_NEAR(phone.safeArea->anchorMin().x, c.anchorMin.x, 1e-5f);
        EXPECT_NEAR(phone.safeArea->anchorMin().y, c.anchorMin.y, 1e-5f);
        EXPECT_NEAR(phone.safeArea->anchorMax().x, c.anchorMax.x, 1e-5f);
        EXPECT_NEAR(phone.safeArea->anchorMax().y, c.anchorMax.y, 1e-5f);
        // What is laid out inside the safe area, in pixels, spans exactly those fractions.
        const Rect laidOut = phone.safeArea->CanvasRect();
        const float scale = phone.canvas->scaleFactor();
        // CanvasRect() is in canvas units from the bottom, so the scale factor brings it back to
        // pixels. With notch 80 and bar 80, 0.044872 of 1560 units is 70, and times 1.5 that is
        // the 105 px expected.
        EXPECT_NEAR(laidOut.y * scale, c.anchorMin.y * c.screen.y, 0.05f);
        EXPECT_NEAR((laidOut.y + laidOut.height) * scale, c.anchorMax.y * c.screen.y, 0.05f);

        EXPECT_FLOAT_EQ(phone.camera->orthographicSize(), c.cameraSize);
    }
}

// Each band includes its lower edge: 0.55 still gives 8.02 and 0.5499 gives 9.3, with the other
// edges at 0.47, 0.46 and 0.44. Sizes do not rise steadily as screens get taller: below 0.44 the
// size drops from 9.85 to 9.24.
TEST(ScreenAdaptation, CameraSizeBandsAndTheirEdges) {
    struct Case {
        float aspect;
        float size;
    };
    for (const Case& c :
         {Case{0.75f, 8.02f}, Case{0.5625f, 8.02f}, Case{0.55f, 8.02f}, Case{0.5499f, 9.3f},
          Case{0.5f, 9.3f}, Case{0.47f, 9.3f}, Case{0.4699f, 9.61f}, Case{9.f / 19.5f, 9.61f},
          Case{0.46f, 9.61f}, Case{0.4599f, 9.85f}, Case{0.45f, 9.85f}, Case{0.44f, 9.85f},
          Case{0.4399f, 9.24f}, Case{9.f / 21.f, 9.24f}}) {
        EXPECT_FLOAT_EQ(MultipleResolutionCamera::OrthographicSizeFor(c.aspect), c.size)
            << "aspect " << c.aspect;
    }
}

// Phone never sets offsets, so a loss could go unseen there; this scene is built by hand with
// uneven ones, set before CanvasResize is added. Fitting may move the anchors, but the offsets
// must come back exactly equal.
TEST(ScreenAdaptation, KeepsTheSafeAreaOffsetsTheSceneSet) {
    Engine::HeadlessBackend backend(
        Engine::HeadlessBackend::Options{{1080, 2340}, {0, 80, 1080, 2180}});
    Engine::World world(&backend);
    Engine::GameObject& object = world.CreateObject("Canvas");
    object.AddComponent<Engine::RectTransform>();
    object.AddComponent<Engine::Canvas>();
    object.AddComponent<Engine::CanvasScaler>(kDesign, 0.f);
    auto& safe = world.CreateObject("SafeArea", &object.GetTransform())
                     .AddComponent<Engine::RectTransform>();
    safe.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    safe.SetSizeDelta({0.f, 0.f});
    safe.SetOffsetMin({12.f, 8.f});
    safe.SetOffsetMax({-12.f, -20.f});
    object.AddComponent<CanvasResize>();
    EXPECT_NEAR(safe.anchorMax().y, 2260.f / 2340.f, 1e-5f);
    EXPECT_EQ(safe.offsetMin(), Vec2(12.f, 8.f));
    EXPECT_EQ(safe.offsetMax(), Vec2(-12.f, -20.f));
}

TEST(ScreenAdaptation, MissingPartsAndAnUnfitSafeAreaAreReportedNotFatal) {
    {
        SCOPED_TRACE("no SafeArea child: the scaler is still set");
        // Opened before the phone, because the message is logged while the constructor runs.
        ScopedLogCapture log;
        Phone phone({1080, 2340}, {0, 80, 1080, 2180}, /*withSafeArea=*/false);
        EXPECT_EQ(phone.scaler->matchWidthOrHeight(), 0.f);
        EXPECT_EQ(phone.resize->safeAreaTransform(), nullptr);
        EXPECT_TRUE(log.Lines(Logger::Level::Warning).empty()) << "a centred popup needs none";
        ASSERT_EQ(log.Lines(Logger::Level::Debug).size(), 1u);
        EXPECT_NE(log.Lines(Logger::Level::Debug)[0].find("SafeArea"), std::string::npos);
    }
    {
        SCOPED_TRACE("a phone rendered at 720 wide: the safe area keeps its share of the screen");
        Engine::HeadlessBackend backend(
            Engine::HeadlessBackend::Options{{1080, 2340}, {0, 80, 1080, 2180}});
        // The insets are given in native pixels, so they shrink by 1080 / 720 = 1.5 and the 80 px
        // bar becomes 53.3. The lift is added after that and does not shrink, giving (53.3 + 25) /
        // 1560 = 0.0502 where the full resolution gave 0.0449.
        backend.SetRenderResolution(720, 1560, true);
        Engine::World world(&backend);
        Engine::GameObject& object = world.CreateObject("Canvas");
        object.AddComponent<Engine::RectTransform>();
        object.AddComponent<Engine::Canvas>();
        auto& safe = world.CreateObject("SafeArea", &object.GetTransform())
                         .AddComponent<Engine::RectTransform>();
        ScopedLogCapture log;
        object.AddComponent<CanvasResize>();
        // The insets keep their share (the top 2260 / 2340); the lift is 25 rendered pixels
        // above the bar's 53.3.
        EXPECT_NEAR(safe.anchorMin().y, (80.f / 1.5f + 25.f) / 1560.f, 1e-5f);
        EXPECT_NEAR(safe.anchorMax().y, 0.965812f, 1e-5f);
        EXPECT_NEAR(safe.anchorMax().x, 1.f, 1e-5f);
        // Only the missing scaler is worth a warning.
        const auto warnings = log.Lines(Logger::Level::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("CanvasScaler"), std::string::npos);
    }
    {
        SCOPED_TRACE("a safe area reaching past the screen is a platform fault: clamped, reported");
        ScopedLogCapture log;
        // The right edge lies at 1200 on a 1080 px wide screen and the bottom at 80 + 2300 = 2380
        // on a 2340 px high one, so unclamped anchors would go above 1 on x and below 0 at the
        // bottom. Two edges are out, yet one warning is expected.
        Phone phone({1080, 2340}, {0, 80, 1200, 2300});
        EXPECT_LE(phone.safeArea->anchorMax().x, 1.f);
        EXPECT_LE(phone.safeArea->anchorMax().y, 1.f);
        EXPECT_GE(phone.safeArea->anchorMin().y, 0.f);
        const auto warnings = log.Lines(Logger::Level::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("reaches past the screen"), std::string::npos);
    }
    {
        SCOPED_TRACE("no camera on the object");
        Engine::World world;
        ScopedLogCapture log;
        world.CreateObject("Empty").AddComponent<MultipleResolutionCamera>();
        EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), 1u);
    }
}

}  // namespace
}  // namespace Tessel
