// The framework popup: the slide between the configured positions, the shadow fading back to
// its designed alpha on every entry, the frame rates, and its data file.

#include <gmock/gmock.h>

#include "engine/ui/Image.h"
#include "foundation/Logger.h"
#include "screens/framework/GUIBasePopup.h"
#include "tests/screens/framework/ScreenFrameworkFixture.h"

using namespace ScreenMgrTest;
using ScreenMgr::GUIBasePopup;
using ScreenMgr::PopupAnimationConfigures;

namespace {

// Drives one popup named Sheet through the screen manager in 1/60 s steps and checks its position,
// shadow alpha and target frame rate on exact frames; the data file parser is tested apart,
// without a scene. BuildPopup wires the popup during the scene build, UntilAnimating stops in the
// frame where a transition began, and the slide test counts frames from there. A rebuild ends the
// old world, so the popup pointer is valid only for the latest BuildPopup call.
class GUIBasePopupTest : public ScreenFrameworkTest {
protected:
    // `shadowInScene`: the shadow is set as a scene setting; otherwise it is found on the popup.
    void BuildPopup(const std::string& sceneName, bool shadowInScene) {
        Build(
            {{"Home"}}, "Home",
            [&] {
                popup = &MakeScreen<GUIBasePopup>("Sheet", manager->GetTransform());
                popup->layerPriority = LayerPriority::Popup;
                Engine::Image& shadow = popup->GetGameObject().AddComponent<Engine::Image>(
                    nullptr, Engine::Color{0.f, 0.f, 0.f, 0.5f});
                if (shadowInScene)
                    popup->SetBackgroundShadow(&shadow);
                // Child 0 is the First button, which MakeScreen adds before Second; it serves as
                // the content that slides.
                popup->popupContent = popup->GetTransform()
                                          .Child(0)
                                          ->GetGameObject()
                                          .GetComponent<Engine::RectTransform>();
                auto configures = std::make_shared<PopupAnimationConfigures>();
                // At 60 steps per second these times make 30 frames in and 15 out, the counts the
                // slide test relies on. The positions keep their defaults, (0, 1200) to (0, 0).
                configures->animInTime = 0.5f;
                configures->animOutTime = 0.25f;
                popup->configures = configures;
            },
            sceneName);
        Passes();
    }
    // Steps until the popup has started animating in (or out).
    void UntilAnimating(bool in) {
        // The flag is tested before stepping, so this returns in the very frame it went up, and
        // gives up after 12 frames. FAIL only leaves this helper; the calling test goes on.
        for (int i = 0; i < kFramesPerPass * 2; ++i) {
            if (in ? popup->isTransitioningIn : popup->isTransitioningOut)
                return;
            Frames(1);
        }
        FAIL() << "the popup never started animating";
    }
    Engine::Vec2 ContentAt() const { return popup->popupContent->anchoredPosition(); }
    float ShadowAlpha() const { return popup->backgroundShadow()->alpha(); }
    int FrameRate() const { return world->GetClock().TargetFrameRate(); }

    GUIBasePopup* popup = nullptr;
};

TEST_F(GUIBasePopupTest, SlidesInAndOutFadingItsShadowBackToItsAlphaOnEveryEntry) {
    for (bool shadowInScene : {false, true}) {
        SCOPED_TRACE(shadowInScene ? "shadow set in the scene" : "shadow found on the popup");
        BuildPopup("Test", shadowInScene);
        // The second entry matters: hiding leaves the alpha at 0, so a popup that took its current
        // alpha as the target would fade to 0 instead of 0.5.
        for (int entry = 0; entry < 2; ++entry) {
            manager->Show("Sheet");
            UntilAnimating(true);
            // The slide's first step ran in the frame it started.
            EXPECT_GT(ContentAt().y, 1100.f);
            EXPECT_LT(ShadowAlpha(), 0.05f);
            EXPECT_EQ(FrameRate(), 60);
            // One step already ran when the slide started, so 28 more make 29 of 30; the next
            // frame ends it.
            Frames(28);
            EXPECT_TRUE(popup->isTransitioningIn);
            EXPECT_GT(ContentAt().y, 0.f);
            Frames(1);
            EXPECT_FALSE(popup->isTransitioningIn);
            EXPECT_EQ(ContentAt(), (Engine::Vec2{0.f, 0.f}));
            EXPECT_FLOAT_EQ(ShadowAlpha(), 0.5f) << "entry " << entry;
            EXPECT_EQ(FrameRate(), 30);

            manager->Hide();
            UntilAnimating(false);
            EXPECT_EQ(FrameRate(), 60);
            // Likewise 1 + 13 = 14 of 15 frames, and the object is set inactive in the fifteenth.
            Frames(13);
            EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
            Frames(1);
            EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
            EXPECT_EQ(ContentAt(), (Engine::Vec2{0.f, 1200.f}));
            EXPECT_FLOAT_EQ(ShadowAlpha(), 0.f);
            // Lets the manager settle, since a Show made while a change is pending is dropped.
            Passes();
        }
    }
}

TEST_F(GUIBasePopupTest, AfterHidingTheFrameRateRestsOnlyInTheHomeScene) {
    for (const auto& [scene, rate] : {std::pair{"Home", 30}, std::pair{"GamePlay", 60}}) {
        SCOPED_TRACE(scene);
        BuildPopup(scene, false);
        manager->Show("Sheet");
        // 8 passes are 48 frames, enough for up to 12 frames of waiting plus the 30 of the slide.
        Passes(8);
        manager->Hide();
        Passes(8);
        EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
        EXPECT_EQ(FrameRate(), rate);
    }
}

TEST(PopupAnimationConfigures, ReadsNamedEasesOrCurvesAndKeepsDefaultsForBadFields) {
    const PopupAnimationConfigures defaults = PopupAnimationConfigures::Parse("{}", "empty");
    EXPECT_EQ(defaults.startPos, (Engine::Vec2{0.f, 1200.f}));
    EXPECT_EQ(defaults.endPos, (Engine::Vec2{0.f, 0.f}));
    EXPECT_FLOAT_EQ(defaults.animInTime, 0.7f);
    EXPECT_FLOAT_EQ(defaults.animOutTime, 0.25f);

    // A string names an ease and leaves the curve empty; an array of keys becomes a curve.
    const PopupAnimationConfigures read = PopupAnimationConfigures::Parse(
        R"({"startPos": [10, -900], "animInEase": "OutBack", "animInTime": 0.4,
            "animOutEase": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]})",
        "good");
    EXPECT_EQ(read.startPos, (Engine::Vec2{10.f, -900.f}));
    EXPECT_EQ(read.animInEase.ease, Engine::Ease::OutBack);
    EXPECT_TRUE(read.animInEase.curve.Empty());
    EXPECT_EQ(read.animOutEase.curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(read.animInTime, 0.4f);

    struct Bad {
        const char* text;
        const char* field;
    };
    for (const Bad& bad :
         {Bad{R"({"startPos": [1]})", "startPos"}, Bad{R"({"animInEase": "Wobble"})", "animInEase"},
          Bad{R"({"animOutEase": 3})", "animOutEase"},
          Bad{R"({"animOutTime": -1})", "animOutTime"}}) {
        // A fresh capture for each input keeps the count at one warning per bad field. The
        // comparisons below show that a rejected field falls back to its default.
        Tessel::ScopedLogCapture log;
        const PopupAnimationConfigures parsed =
            PopupAnimationConfigures::Parse(bad.text, "bad.json");
        ASSERT_EQ(log.Lines(Tessel::Logger::Level::Warning).size(), 1u) << bad.text;
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr(std::string("bad.json: \"") + bad.field));
        EXPECT_EQ(parsed.startPos, defaults.startPos);
        EXPECT_EQ(parsed.animInEase.ease, defaults.animInEase.ease);
        EXPECT_FLOAT_EQ(parsed.animOutTime, defaults.animOutTime);
    }
    Tessel::ScopedLogCapture log;
    // Text that is not JSON at all costs one warning too, and must not throw.
    PopupAnimationConfigures::Parse("not json", "broken.json");
    EXPECT_EQ(log.Lines(Tessel::Logger::Level::Warning).size(), 1u);
}

}  // namespace
