// Transitions and selection: input is off while a screen animates and back when it settles,
// the selection is restored or defaulted, a foreign input handler gets no selection, and the
// screen classes whose transitions are finished from outside (Popup, TweenedScreen,
// SimpleTweenScreen) or by an animator's states (AnimatorScreen).

#include <gmock/gmock.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "screens/framework/AnimatorScreen.h"
#include "screens/framework/Popup.h"
#include "screens/framework/SimpleTweenScreen.h"
#include "screens/framework/TweenedScreen.h"
#include "tests/screens/framework/ScreenFrameworkFixture.h"

using namespace ScreenMgrTest;
using Engine::NavigationKey;

namespace {

// Home's selection is moved off its first button on purpose: if it stayed on "First", a restored
// selection could not be told from a defaulted one.
TEST_F(ScreenFrameworkTest, TheSelectionComesBackToTheScreenThatLostIt) {
    Build({{"Home"}, {"Sheet", LayerPriority::Popup}}, "Home");
    Passes();
    ProbeScreen* home = Screen("Home");
    Navigate(NavigationKey::Right);
    ASSERT_EQ(events->currentSelected(), ButtonOf(home, "Second"));
    manager->Show("Sheet");
    Passes();
    EXPECT_EQ(events->currentSelected(), ButtonOf(Screen("Sheet"), "First"));
    // While Sheet is on top, Home remembers its own button in selectedObject; that is what Hide
    // brings back.
    EXPECT_EQ(home->selectedObject.Get(), ButtonOf(home, "Second"));
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Home");
    EXPECT_EQ(events->currentSelected(), ButtonOf(home, "Second"));
}

TEST_F(ScreenFrameworkTest, TheDefaultSelectionWinsOverTheFirstControl) {
    // The callback runs inside the build, before the manager wakes, so the default is already set
    // when Home is first shown.
    Build({{"Home"}}, "Home",
          [this] { Screen("Home")->defaultSelection = ButtonOf(Screen("Home"), "Second"); });
    Passes();
    EXPECT_EQ(events->currentSelected(), ButtonOf(Screen("Home"), "Second"));
}

TEST_F(ScreenFrameworkTest, NoSelectionIsKeptWhenAnotherInputHandlerDrivesTheUi) {
    struct Foreign : Engine::UiInputHandler {
        void Process(Engine::EventSystem&) override {}
    } foreign;
    Build({{"Home"}}, "Home", [&] { events->SetInputHandler(&foreign); });
    Passes();
    EXPECT_TRUE(Interactable(Screen("Home")));
    EXPECT_EQ(events->currentSelected(), nullptr);
    // The handler is a local of this test while the world belongs to the fixture and outlives it,
    // so the pointer is cleared before the local goes.
    events->SetInputHandler(nullptr);
}

TEST_F(ScreenFrameworkTest, AlwaysOnSelectionPutsALostSelectionBack) {
    Build({{"Home"}}, "Home", [this] { manager->alwaysOnSelection = true; });
    Passes();
    ProbeScreen* home = Screen("Home");
    Navigate(NavigationKey::Next);
    ASSERT_EQ(events->currentSelected(), ButtonOf(home, "Second"));
    // One pass of the manager, six frames, with "Second" selected before the selection is dropped;
    // the next pass has to put that button back, not "First".
    Passes(1);
    events->SetSelected(nullptr);  // e.g. a tap on nothing
    Passes(1);
    EXPECT_EQ(events->currentSelected(), ButtonOf(home, "Second"));
}

// A screen class built with the fixture's layout plus what the class needs.
class ScreenClassTest : public ScreenFrameworkTest {
protected:
    // Builds Home plus one screen of class T, shows it and returns it after two passes. `extra`
    // runs during the build, before the manager wakes, so what it sets is there when the screen
    // starts. The screen is not added to `screens`, so Screen("Subject") would not find it; use
    // the returned pointer, which the world owns.
    template <class T>
    T* BuildWith(const std::function<void(T&)>& extra = nullptr) {
        T* made = nullptr;
        Build({{"Home"}}, "Home", [&] {
            made = &MakeScreen<T>("Subject", manager->GetTransform());
            made->layerPriority = LayerPriority::Popup;
            if (extra)
                extra(*made);
        });
        Passes();
        manager->Show("Subject");
        Passes();
        return made;
    }
};

TEST_F(ScreenClassTest, PopupWritesItsMessageCollapsesItsPanelAndWaitsToBeFinished) {
    ScreenMgr::Popup* popup = BuildWith<ScreenMgr::Popup>([](ScreenMgr::Popup& p) {
        p.Message = "Saved!";
        // Child 0 is the fixture's "First" button, which serves here as the message's object;
        // child 1, "Second", is the one expected to collapse.
        p.textMessage = &p.GetTransform().Child(0)->GetGameObject().AddComponent<Engine::Text>();
    });
    EXPECT_EQ(popup->textMessage->text(), "Saved!");
    EXPECT_EQ(popup->GetTransform().Child(1)->LocalScale(), (Engine::Vec3{0.f, 0.f, 0.f}));
    // Ten passes are 60 frames, a full second, and the popup must still be waiting.
    Passes(10);
    EXPECT_TRUE(popup->isTransitioningIn) << "nothing finishes it but its animation";
    EXPECT_FALSE(Interactable(popup));
    // Stands in for the end of the popup's animation; the in-transition is finished by hand before
    // the popup is hidden.
    popup->OnAnimationInEnd();
    manager->Hide();
    Passes(10);
    EXPECT_TRUE(popup->isTransitioningOut);
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf()) << "nothing finishes it but its animation";
    // The manager moves on to Home without waiting: the popup is no longer current, yet stays
    // active until OnAnimationOutEnd.
    EXPECT_EQ(CurrentName(), "Home");
    popup->OnAnimationOutEnd();
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
}

TEST_F(ScreenClassTest, TweenedScreenMakesItsGroupOpaqueAndCollapsesItsActiveChildren) {
    ScreenMgr::TweenedScreen* screen =
        BuildWith<ScreenMgr::TweenedScreen>([](ScreenMgr::TweenedScreen& s) {
            // Starts from values the screen must treat differently: an alpha of 0.2 that has to
            // become 1, and an inactive second child that has to be left alone.
            s.GetGameObject().GetComponent<Engine::CanvasGroup>()->SetAlpha(0.2f);
            s.GetTransform().Child(1)->GetGameObject().SetActive(false);
        });
    EXPECT_FLOAT_EQ(screen->canvasGroup->alpha(), 1.f);
    EXPECT_EQ(screen->GetTransform().Child(0)->LocalScale(), (Engine::Vec3{0.f, 0.f, 0.f}));
    EXPECT_EQ(screen->GetTransform().Child(1)->LocalScale(), (Engine::Vec3{1.f, 1.f, 1.f}))
        << "inactive children keep their scale";
    // Only the children collapse; the screen's own scale stays 1.
    EXPECT_EQ(screen->GetTransform().LocalScale(), (Engine::Vec3{1.f, 1.f, 1.f}));
    Passes(10);
    EXPECT_TRUE(screen->isTransitioningIn);
}

TEST_F(ScreenClassTest, SimpleTweenScreenStaysInTransitionUntilFinished) {
    ScreenMgr::SimpleTweenScreen* screen = BuildWith<ScreenMgr::SimpleTweenScreen>();
    Passes(10);
    EXPECT_TRUE(screen->IsTransitioning());
    screen->OnAnimationInEnd();
    EXPECT_FALSE(screen->IsTransitioning());
}

// "In" gives no length, so its last key at 0.5 s sets it: 30 frames at 60 per second. "Out" states
// 0.25 s, 15 frames, though its only key is at 0. Each transition ends one frame after that count,
// at frames 31 and 16.
TEST_F(ScreenClassTest, AnimatorScreenEndsEachTransitionAfterItsStatesLength) {
    std::string error;
    auto controller =
        std::make_shared<const Engine::AnimatorController>(*Engine::AnimatorController::Parse(
            R"({"states": {
                  "In":  {"tracks": [{"property": "scale", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1}]}]},
                  "Out": {"length": 0.25, "tracks": [{"path": "First", "property": "alpha",
                                                      "keys": [{"t": 0, "v": 1}]}]}}})",
            error));
    ScreenMgr::AnimatorScreen* screen = nullptr;
    // Does not use BuildWith, whose passes after Show would run past the start of the transition
    // that the frame counts below are measured from.
    Build({{"Home"}}, "Home", [&] {
        screen = &MakeScreen<ScreenMgr::AnimatorScreen>("Subject", manager->GetTransform());
        screen->animator = &screen->GetGameObject().AddComponent<Engine::Animator>(controller);
    });
    Passes();
    manager->Show("Subject");
    // Steps one frame at a time and stops on the frame where the transition begins, at most one
    // pass later, so the counts that follow start from a known frame.
    for (int i = 0; i < ScreenFrameworkTest::kFramesPerPass && !screen->isTransitioningIn; ++i)
        Frames(1);
    ASSERT_TRUE(screen->isTransitioningIn);
    EXPECT_EQ(screen->animator->CurrentStateName(), "In");
    // The scale grows from 0 to 1 in 0.5 s, so below 0.1 means less than 0.05 s, or three frames,
    // has played.
    EXPECT_LT(screen->GetTransform().LocalScale().x, 0.1f);
    Frames(30);  // a frame, then 0.5 s
    EXPECT_TRUE(screen->isTransitioningIn);
    Frames(1);
    EXPECT_FALSE(screen->isTransitioningIn);
    EXPECT_FLOAT_EQ(screen->GetTransform().LocalScale().x, 1.f);
    // Input is checked one frame after the transition's end, not on the same frame.
    Frames(1);
    EXPECT_TRUE(Interactable(screen));

    manager->Hide();
    for (int i = 0; i < ScreenFrameworkTest::kFramesPerPass && !screen->isTransitioningOut; ++i)
        Frames(1);
    ASSERT_TRUE(screen->isTransitioningOut);
    EXPECT_EQ(screen->animator->CurrentStateName(), "Out");
    // 0.25 s at 60 frames per second is 15 frames; the screen is still leaving then, and the next
    // frame ends the transition and deactivates it.
    Frames(15);
    EXPECT_TRUE(screen->isTransitioningOut);
    Frames(1);
    EXPECT_FALSE(screen->isTransitioningOut);
    EXPECT_FALSE(screen->GetGameObject().ActiveSelf());
}

}  // namespace
