// The in-game screens as built by their builder, stepped at 60 frames per second in a world
// without a platform: the switch's states, texts and animations, the loading bar's steps and
// callbacks, the transition's fades, the menu bar's numbers, the pause popup's switches set from
// the stored settings, and what the builder hands to the automation driver.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIToggle.h"
#include "screens/GUITransition.h"
#include "screens/InGameScreens.h"
#include "services/SoundManager.h"
#include "tests/support/ResourceRoot.h"

using namespace Tessel;

namespace {

// Drives the widgets through their own methods and reads the result back through their accessors,
// with no taps involved. Each test starts from wiped preferences, a new world and freshly built
// screens. Time passes only when Frames steps the world, so a test turns a duration into a frame
// count, steps to one frame before the end, checks that nothing has finished, then steps once
// more. Text, alpha and position checks made before the first step show what a call does at once;
// those made after it show what the tween does.
constexpr Engine::Vec2 kScreen{720.f, 1280.f};
// Frames a tween of `seconds` takes when started between frames, at 60 frames per second.
constexpr int FramesFor(float seconds) {
    // Adding a half turns the truncating cast into rounding, so a product that lands just under a
    // whole number does not lose a frame: 0.5 s gives 30.5 and so 30 frames. This holds for
    // durations of zero or more.
    return static_cast<int>(seconds * 60.f + 0.5f);
}

class InGameWidgetsTest : public ::testing::Test {
protected:
    // The preferences are wiped before anything is built, so no screen can pick up a setting left
    // behind by an earlier test. The sound manager is in the world before the builder runs.
    void SetUp() override {
        PrefsUtils::DeleteAll();
        world.CreateObject("SoundManager").AddComponent<SoundManager>();
        InGameScreenOptions options;
        // Nothing here supplies a screen size, so the hook gives one to each canvas as it is
        // built, and keeps the object for the tests. It captures the fixture, which outlives the
        // build.
        options.onCanvasBuilt = [this](Engine::GameObject& object) {
            object.GetComponent<Engine::Canvas>()->SetScreenSize(kScreen);
            canvases.push_back(&object);
        };
        screens = BuildInGameScreens(world, nullptr, options);
        sound = screens.pausePopup->soundToggle();
    }
    // Wiped again so that switches stored by the last test do not reach other suites that read the
    // same preferences.
    void TearDown() override { PrefsUtils::DeleteAll(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Step();
    }
    float KnotX(const GUIToggle& toggle) const {
        return toggle.knotRectTrans()->anchoredPosition().x;
    }
    // The whole look of a switch at rest in one state.
    void ExpectSwitchAt(GUIToggle& toggle, bool on, const char* text) {
        // The caller passes the text because the on state has two spellings: "On" after Configure
        // and "ON" after an animation. Off reads "OFF" both ways.
        EXPECT_EQ(toggle.infoText()->text(), text);
        EXPECT_EQ(toggle.infoText()->color(), on ? toggle.onColor() : toggle.offColor());
        // Both faces stay white and differ only in alpha, so at rest exactly one of them shows.
        EXPECT_EQ(toggle.onKnotImage()->color(), Engine::Color::White().WithAlpha(on ? 1.f : 0.f));
        EXPECT_EQ(toggle.offKnotImage()->color(), Engine::Color::White().WithAlpha(on ? 0.f : 1.f));
        EXPECT_FLOAT_EQ(KnotX(toggle), on ? toggle.OnKnotX() : toggle.OffKnotX());
    }

    // Declared before the world, so it is set up first and torn down last; members are destroyed
    // in reverse order.
    Testing::ScopedResourceRoot m_Root;
    Engine::World world;
    // Filled by the hook in build order. The objects belong to the world; these are plain pointers
    // to them.
    std::vector<Engine::GameObject*> canvases;
    InGameScreens screens;
    GUIToggle* sound = nullptr;
};

TEST_F(InGameWidgetsTest, TheBuilderMakesFourScaledCanvasesAndNamesEveryButtonForAutomation) {
    ASSERT_EQ(canvases.size(), 4u) << "the adaptation hook sees every root canvas";
    for (Engine::GameObject* object : canvases) {
        const auto* scaler = object->GetComponent<Engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr) << object->Name();
        EXPECT_EQ(scaler->referenceResolution(), (Engine::Vec2{720.f, 1280.f}));
    }
    for (const char* name : {"pause", "resume", "replay", "sound", "music"}) {
        const Engine::GameObject* object = world.FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(object->GetComponent<Engine::Button>(), nullptr) << name;
        // Exactly one listener: with none the button would do nothing, and with two a single tap
        // would run the action twice.
        EXPECT_EQ(object->GetComponent<Engine::Button>()->onClick().ListenerCount(), 1u) << name;
    }
    // Compares pointers, so the object automation finds by name must carry the very toggle the
    // pause popup holds.
    EXPECT_EQ(world.FindObject("sound")->GetComponent<GUIToggle>(), sound);
}

TEST_F(InGameWidgetsTest, ASwitchConfiguredOnSaysOnAndJumpsWithoutAnimation) {
    // The knob ends sit 5 units in from each end of the switch's 88-unit rectangle.
    EXPECT_FLOAT_EQ(sound->OnKnotX(), 39.f);
    // Half of 88 is 44, less the 5 units of margin leaves 39, mirrored about the centre for the
    // off end.
    EXPECT_FLOAT_EQ(sound->OffKnotX(), -39.f);
    // Three passes take the switch from on to off and back again, so neither state passes merely
    // because it was there already.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        sound->Configure(on);
        // Checked before any frame is stepped: no tween may be running, and the look must already
        // be final.
        EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
        ExpectSwitchAt(*sound, on, on ? "On" : "OFF");
    }
}

TEST_F(InGameWidgetsTest, AnimatingRunsTwoTenthsFromTheOppositeLookAndSaysONAtOnce) {
    const int frames = FramesFor(GUIToggle::ANIMATION_DURATION);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "animate on" : "animate off");
        // Puts the knob at the opposite end first, so each pass has the full distance to travel
        // and does not depend on the pass before.
        sound->Configure(!on);
        sound->onKnotImage()->SetAlpha(0.5f);  // the faces start from the other look regardless
        on ? sound->AnimateOn() : sound->AnimateOff();
        EXPECT_EQ(sound->infoText()->text(), on ? "ON" : "OFF");
        EXPECT_EQ(sound->onKnotImage()->alpha(), on ? 0.f : 1.f);
        EXPECT_EQ(sound->offKnotImage()->alpha(), on ? 1.f : 0.f);

        // Halfway the values need only lie strictly between the two ends, which leaves the easing
        // curve free to change.
        Frames(frames / 2);
        EXPECT_GT(sound->onKnotImage()->alpha(), 0.f);
        EXPECT_LT(sound->onKnotImage()->alpha(), 1.f);
        EXPECT_GT(KnotX(*sound), sound->OffKnotX());
        EXPECT_LT(KnotX(*sound), sound->OnKnotX());
        // Subtracting the frames already stepped keeps the total exact even when the count is odd.
        Frames(frames - frames / 2);
        EXPECT_EQ(world.Tweens().ActiveCount(), 0u) << "done in 0.2 s";
        ExpectSwitchAt(*sound, on, on ? "ON" : "OFF");
    }
}

TEST_F(InGameWidgetsTest, OfTwoQuickFlipsTheLastStartedDecidesWhereTheSwitchEnds) {
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "off then on" : "on then off");
        // The switch starts in the state it should end in, so the first flip leads away from it
        // and the second leads back.
        sound->Configure(last);
        last ? sound->AnimateOff() : sound->AnimateOn();
        // Three frames are well inside the animation's twelve, so the first flip is still running
        // when the second starts.
        Frames(3);
        last ? sound->AnimateOn() : sound->AnimateOff();
        // Long enough for both flips to run out. The first would end nine frames after the second
        // began, so a late write from it would show in the final look.
        Frames(FramesFor(GUIToggle::ANIMATION_DURATION) + 3);
        ExpectSwitchAt(*sound, last, last ? "ON" : "OFF");
    }
}

TEST_F(InGameWidgetsTest, ShowingThePausePopupSetsBothSwitchesFromTheStoredSettings) {
    GUIPausePopup& popup = *screens.pausePopup;
    popup.Configure();
    // The two low bits of the counter give all four combinations: 2, for example, is sound off and
    // music on.
    for (int stored = 0; stored < 4; ++stored) {
        const bool soundOn = (stored & 1) != 0;
        const bool musicOn = (stored & 2) != 0;
        SCOPED_TRACE(testing::Message() << "sound " << soundOn << ", music " << musicOn);
        PrefsUtils::SetInt(Consts::PREFS_SOUND_SWITCH, soundOn ? 1 : 0);
        PrefsUtils::SetInt(Consts::PREFS_MUSIC_SWITCH, musicOn ? 1 : 0);
        popup.Show();
        // No frame has run since Show, so the switches must have jumped to their places; "On"
        // rather than "ON" confirms it.
        ExpectSwitchAt(*popup.soundToggle(), soundOn, soundOn ? "On" : "OFF");
        ExpectSwitchAt(*popup.musicToggle(), musicOn, musicOn ? "On" : "OFF");
        Frames(FramesFor(BasePopup::ANIMATION_DURATION));
        EXPECT_EQ(popup.containerCanvasGroup()->alpha(), 1.f);
        popup.Hide();
        Frames(FramesFor(BasePopup::ANIMATION_DURATION));
        // The canvas goes off only once the fade is over, which also leaves the popup hidden for
        // the next pass.
        EXPECT_FALSE(popup.canvas()->Enabled());
    }
}

TEST_F(InGameWidgetsTest, TheLoadingBarStepsAsStartUpAsksAndCallsEachCallbackOnceAtItsEnd) {
    GUILoading& loading = *screens.loading;
    loading.Hide();
    // A half-full bar makes the reset visible; one already at zero would pass even if Show left it
    // alone.
    loading.progressImage()->SetFillAmount(0.5f);
    loading.Show();
    EXPECT_TRUE(loading.canvas()->Enabled());
    EXPECT_EQ(loading.progressImage()->fillAmount(), 0.f);

    struct Step {
        float percent;
        float duration;
    };
    for (const Step& step : {Step{10.f, 0.5f}, Step{80.f, 0.5f}, Step{100.f, 1.f}}) {
        SCOPED_TRACE(testing::Message() << step.percent << " % over " << step.duration << " s");
        const float from = loading.progressImage()->fillAmount();
        int calls = 0;
        loading.UpdateProgress(step.percent, step.duration, [&calls] { ++calls; });
        // One frame short of the end: for 0.5 s that is 29 of 30 frames, when the callback must
        // still be waiting.
        Frames(FramesFor(step.duration) - 1);
        EXPECT_EQ(calls, 0);
        EXPECT_GT(loading.progressImage()->fillAmount(), from) << "moves from where it was";
        EXPECT_LT(loading.progressImage()->fillAmount(), step.percent / 100.f);
        Frames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_FLOAT_EQ(loading.progressImage()->fillAmount(), step.percent / 100.f);
        // Half a second more would expose a callback that fires again after its step is over.
        Frames(30);
        EXPECT_EQ(calls, 1);
    }
    loading.UpdateProgress(100.f, 0.5f, nullptr);  // no callback is fine
    Frames(40);
    loading.Hide();
    EXPECT_FALSE(loading.canvas()->Enabled());
}

TEST_F(InGameWidgetsTest, TheTransitionBlacksOutInTwoTenthsAndCallsBackBeforeSwitchingOff) {
    GUITransition& transition = *screens.transition;
    Engine::Image& shade = *transition.shadowImage();
    // Puts the shade into the wrong state on purpose, so that Configure has something to undo.
    shade.SetEnabled(true);
    shade.SetColor(Engine::Color::White());
    transition.Configure();
    EXPECT_FALSE(shade.Enabled());
    EXPECT_EQ(shade.color(), Engine::Color::Clear());

    const int frames = FramesFor(GUITransition::ANIMATION_DURATION);
    int shown = 0;
    transition.Show([&shown] { ++shown; });
    EXPECT_TRUE(shade.Enabled());
    Frames(frames - 1);
    EXPECT_EQ(shown, 0);
    Frames(1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shade.color(), Engine::Color::Black()) << "the screen is black";

    // Records one entry per call, so a single comparison checks both how often the callback ran
    // and that the shade was still enabled at that moment.
    std::vector<bool> enabledInCallback;
    transition.Hide([&] { enabledInCallback.push_back(shade.Enabled()); });
    Frames(frames - 1);
    EXPECT_TRUE(enabledInCallback.empty());
    Frames(1);
    EXPECT_EQ(enabledInCallback, std::vector<bool>{true});
    EXPECT_FALSE(shade.Enabled());
    EXPECT_EQ(shade.alpha(), 0.f);
    Frames(30);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(enabledInCallback.size(), 1u);
}

TEST_F(InGameWidgetsTest, WithoutTheirImageTheBarAndTheTransitionCallBackAtOnce) {
    Engine::GameObject& object = world.CreateObject("Bare");
    GUILoading& loading = object.AddComponent<GUILoading>();
    GUITransition& transition = object.AddComponent<GUITransition>();
    // The capture starts after the components are added, so the three errors counted below come
    // from the three calls. No frame is stepped: the callbacks must run inside the calls
    // themselves.
    ScopedLogCapture log;
    int calls = 0;
    loading.UpdateProgress(80.f, 0.5f, [&calls] { ++calls; });
    transition.Show([&calls] { ++calls; });
    transition.Hide([&calls] { ++calls; });
    EXPECT_EQ(calls, 3) << "a start-up waiting on them must not stall";
    EXPECT_EQ(log.Lines(Logger::Level::Error).size(), 3u);
}

TEST_F(InGameWidgetsTest, TheMenuBarShowsBothNumbersAndShowsAndHidesItsCanvas) {
    GUIMenu& menu = *screens.menu;
    menu.Configure();
    // The numbers differ in every digit position they share, so swapped arguments would show.
    menu.UpdateScore(1234, 98765);
    EXPECT_EQ(menu.scoreText()->text(), "1234");
    EXPECT_EQ(menu.highscoreText()->text(), "98765");
    menu.Hide();
    EXPECT_FALSE(menu.canvas()->Enabled());
    menu.Show();
    EXPECT_TRUE(menu.canvas()->Enabled());
}

TEST_F(InGameWidgetsTest, AMovementItemRemembersTwoPlacesAndMovesBetweenThem) {
    Engine::GameObject& object = world.CreateObject("Moving", &canvases[0]->GetTransform());
    // The rectangle is added before the item, which must then find it on its own object.
    auto& rect = object.AddComponent<Engine::RectTransform>();
    auto& item = object.AddComponent<GUIMovementItem>();
    EXPECT_EQ(item.rectTrans(), &rect);
    rect.SetAnchoredPosition({10.f, 20.f});
    item.SetOriginalAnchorFromCurrentAnchor();
    rect.SetAnchoredPosition({-300.f, 5.f});
    item.SetTargetAnchorFromCurrentAnchor();
    // Storing a place does not move anything, so the rectangle still sits at the target here and
    // going back to the original is a real move.
    item.ApplyOriginalAnchorFromCurrentAnchor();
    EXPECT_EQ(rect.anchoredPosition(), (Engine::Vec2{10.f, 20.f}));
    item.ApplyTargetAnchorFromCurrentAnchor();
    EXPECT_EQ(rect.anchoredPosition(), (Engine::Vec2{-300.f, 5.f}));
    // Applying a place must leave both stored ones unchanged, so they can be used again.
    EXPECT_EQ(item.originalAnchorPosition(), (Engine::Vec2{10.f, 20.f}));
    EXPECT_EQ(item.targetAnchorPosition(), (Engine::Vec2{-300.f, 5.f}));
}

}  // namespace
