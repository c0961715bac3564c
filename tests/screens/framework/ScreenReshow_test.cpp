// A screen asked for again while it is still animating out, at every frame of its out-animation:
// the framework's "Home" scene played from the keyboard (Enter on a menu button shows a screen,
// Enter on its back control closes it, Enter again at once shows it again, as an impatient
// player does; the back key closes it in the end). Every
// path must end with the screen either shown, at rest and closable, or hidden with the menu back;
// never stuck in a transition, drawn half-way or shown while inactive.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/Scenes.h"
#include "engine/app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "screens/framework/BaseScreen.h"
#include "screens/framework/ScreenManager.h"
#include "screens/framework/ServiceLocator.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel {
namespace {

using Engine::BackendEvent;
using Engine::NavigationKey;
using ScreenMgr::BaseScreen;

// One of the scene's screens: the menu button that shows it and how it looks at rest.
struct ReshowCase {
    const char* screen;
    const char* menuButton;
    // The screen drawn where it rests (panel in place, fully opaque).
    std::function<void(BaseScreen&)> expectAtRest;
};

void PrintTo(const ReshowCase& c, std::ostream* out) {
    *out << c.screen;
}

Engine::Transform& Child(BaseScreen& screen, const char* name) {
    Engine::Transform* found = screen.GetTransform().Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

void ExpectPanelAtRest(BaseScreen& screen, const char* panel) {
    auto* rect = Child(screen, panel).GetGameObject().GetComponent<Engine::RectTransform>();
    EXPECT_NEAR(rect->anchoredPosition().x, 0.f, 0.5f) << panel;
    EXPECT_NEAR(rect->anchoredPosition().y, 0.f, 0.5f) << panel;
}

const ReshowCase kCases[] = {
    {"Message", "menu_message",
     [](BaseScreen& s) { EXPECT_FLOAT_EQ(Child(s, "Panel").LocalScale().x, 1.f); }},
    {"Animated", "menu_animator",
     [](BaseScreen& s) {
         EXPECT_NEAR(s.canvasGroup->alpha(), 1.f, 0.01f);
         EXPECT_NEAR(Child(s, "Panel").LocalScale().x, 1.f, 0.01f);
     }},
    {"Tweened", "menu_tweened",
     [](BaseScreen& s) {
         EXPECT_FLOAT_EQ(s.canvasGroup->alpha(), 1.f);
         EXPECT_FLOAT_EQ(Child(s, "Card").LocalScale().x, 1.f);
     }},
    {"Slide", "menu_slide",
     [](BaseScreen& s) {
         EXPECT_NEAR(s.GetGameObject().GetComponent<Engine::RectTransform>()->anchoredPosition().x,
                     0.f, 0.5f);
     }},
    {"Alpha", "menu_normal", [](BaseScreen& s) { ExpectPanelAtRest(s, "Content"); }},
};

class ScreenReshow : public ::testing::TestWithParam<ReshowCase> {
protected:
    ScreenReshow() : m_App(m_Backend, Engine::Application::Options{}) {
        RegisterScenes(m_App.GetWorld());
        m_App.GetWorld().LoadScene("Home");
        Frames(30);
        manager = &*ScreenMgr::ServiceLocator::Instance().Get<ScreenMgr::ScreenManager>();
        events = m_App.GetWorld().FindComponent<Engine::EventSystem>();
    }
    ~ScreenReshow() override { ScreenMgr::ServiceLocator::Instance().Clear(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_App.RunFrame();
    }
    void Key(NavigationKey key) {
        BackendEvent event;
        event.kind = BackendEvent::Kind::Navigate;
        event.navigation = key;
        m_App.Inject(event);
        Frames(1);
    }
    void Escape() {
        for (const bool down : {true, false}) {
            BackendEvent event;
            event.kind = BackendEvent::Kind::BackKey;
            event.flag = down;
            m_App.Inject(event);
            Frames(1);
        }
    }
    // Runs until nothing is pending and no screen animates (or a cap of frames).
    void Settle() {
        Frames(12);  // two passes of the manager: a request is taken up
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            if (manager->Current != nullptr && !manager->Current->IsTransitioning() &&
                !subject->IsTransitioning() && events->currentSelected() != nullptr)
                break;
        }
        Frames(12);  // two more passes of the manager
    }
    BaseScreen& Menu() { return *manager->defaultScreen; }
    Engine::Button* MenuButton(const char* name) {
        return Menu().GetTransform().Find(name)->GetGameObject().GetComponent<Engine::Button>();
    }

    // Shown, at rest, taking input, with the case's own look; the back key closes it.
    void ExpectShownAndClosable(const ReshowCase& c) {
        EXPECT_TRUE(subject->GetGameObject().ActiveInHierarchy());
        EXPECT_TRUE(subject->isVisible);
        EXPECT_FALSE(subject->isTransitioningIn);
        EXPECT_FALSE(subject->isTransitioningOut);
        ASSERT_NE(subject->canvasGroup, nullptr);
        EXPECT_TRUE(subject->canvasGroup->interactable());
        c.expectAtRest(*subject);
        // The back key selects the back control, and pressed again presses it (a screen whose
        // back control is its selection closes at the first press).
        Escape();
        Settle();
        if (manager->Current == subject) {
            Escape();
            Settle();
        }
        ExpectHidden();
    }
    void ExpectHidden() {
        EXPECT_EQ(manager->Current, &Menu());
        EXPECT_FALSE(subject->GetGameObject().ActiveSelf());
        EXPECT_FALSE(subject->isVisible);
        EXPECT_FALSE(subject->isTransitioningOut);
        EXPECT_TRUE(Menu().canvasGroup->interactable());
    }

    Engine::HeadlessBackend m_Backend;
    Testing::ScopedResourceRoot m_Resources;
    Engine::Application m_App;
    ScreenMgr::ScreenManager* manager = nullptr;
    Engine::EventSystem* events = nullptr;
    BaseScreen* subject = nullptr;
};

TEST_P(ScreenReshow, ShownAgainAtAnyFrameOfItsOutAnimationItEndsShownOrHidden) {
    const ReshowCase& c = GetParam();
    subject = manager->GetScreenByName(c.screen);
    // Past the manager's pass, the longest out-animation (0.35 s) and a pass more.
    bool turnedBack = false;
    for (int frame = 0; frame <= 36; ++frame) {
        SCOPED_TRACE("shown again " + std::to_string(frame) + " frames after the close");
        events->SetSelected(MenuButton(c.menuButton));
        Key(NavigationKey::Submit);
        Settle();
        ASSERT_EQ(manager->Current, subject) << "not shown from the menu";
        // Enter on its back control; the menu's Enter after `frame` frames.
        events->SetSelected(subject->cancelSelection);
        Key(NavigationKey::Submit);
        Frames(frame);
        if (events->currentSelected() == nullptr)
            events->SetSelected(MenuButton(c.menuButton));  // the menu's focus is not back yet
        Key(NavigationKey::Submit);
        Settle();
        if (manager->Current == subject) {
            turnedBack = turnedBack || frame > 6;  // the kill had run: it was animating out
            ExpectShownAndClosable(c);
        } else {
            ExpectHidden();
        }
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(turnedBack) << "never shown again while animating out";
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, ScreenReshow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReshowCase>& info) {
                             return std::string(info.param.screen);
                         });

}  // namespace
}  // namespace Tessel
