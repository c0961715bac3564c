#pragma once
// A scene with a screen manager and the screens a test asks for, stepped at 60 frames per
// second without a window. Each screen is a full-screen element with a CanvasGroup and two
// buttons ("First" and "Second", side by side) so selection and input can be checked. Input
// reaches the UI the way a player's does: navigation keys and the back key through Input.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "screens/framework/BaseScreen.h"
#include "screens/framework/ScreenManager.h"
#include "screens/framework/ServiceLocator.h"

namespace ScreenMgrTest {

using ScreenMgr::BaseScreen;
using ScreenMgr::LayerPriority;
using ScreenMgr::ScreenManager;

// Counts its hooks; with `holdTransitions` it finishes neither animation on its own (the test
// calls OnAnimationInEnd / OnAnimationOutEnd), like a screen animated from outside.
class ProbeScreen : public BaseScreen {
public:
    bool holdTransitions = false;
    int animationsIn = 0;
    int animationsOut = 0;
    void OnAnimationIn() override {
        ++animationsIn;
        if (!holdTransitions)
            BaseScreen::OnAnimationIn();
    }
    void OnAnimationOut() override {
        ++animationsOut;
        if (!holdTransitions)
            BaseScreen::OnAnimationOut();
    }
};

struct ScreenSpec {
    std::string name;
    LayerPriority priority = LayerPriority::Normal;
    bool hideCurrent = true;
    bool keepOnTopWhenHiding = true;
    bool holdTransitions = false;
};

class ScreenFrameworkTest : public ::testing::Test {
protected:
    static constexpr int kFramesPerPass = 6;  // 0.1 s of real time at 60 fps

    ~ScreenFrameworkTest() override { ScreenMgr::ServiceLocator::Instance().Clear(); }

    // Builds the scene: the manager, then each screen in order; `defaultName` (if any) is the
    // default screen. `configure` runs inside the build, before the manager wakes.
    void Build(const std::vector<ScreenSpec>& specs, const std::string& defaultName = "",
               std::function<void()> configure = nullptr, const std::string& sceneName = "Test") {
        // Only one world may exist at a time: a test that builds twice ends the first one here.
        world.reset();
        world = std::make_unique<Engine::World>();
        world->RegisterScene(sceneName, [&](Engine::World& w) {
            events = &w.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
            Engine::GameObject& root = w.CreateObject("Screens");
            root.AddComponent<Engine::RectTransform>();
            root.AddComponent<Engine::Canvas>().SetScreenSize({720.f, 1280.f});
            manager = &root.AddComponent<ScreenManager>();
            screens.clear();
            for (const ScreenSpec& spec : specs) {
                ProbeScreen& screen = MakeScreen<ProbeScreen>(spec.name, root.GetTransform());
                screen.layerPriority = spec.priority;
                screen.hideCurrent = spec.hideCurrent;
                screen.keepOnTopWhenHiding = spec.keepOnTopWhenHiding;
                screen.holdTransitions = spec.holdTransitions;
                screens.push_back(&screen);
            }
            if (!defaultName.empty())
                manager->defaultScreen = Screen(defaultName);
            if (configure)
                configure();
        });
        world->LoadScene(sceneName);
    }

    // A full-screen screen object of class T with a group and the two buttons.
    template <class T>
    T& MakeScreen(const std::string& name, Engine::Transform& parent) {
        Engine::GameObject& object = world->CreateObject(name, &parent);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rect.SetSizeDelta({0.f, 0.f});
        object.AddComponent<Engine::CanvasGroup>();
        MakeButton(object.GetTransform(), "First", {-150.f, 0.f});
        MakeButton(object.GetTransform(), "Second", {150.f, 0.f});
        return object.AddComponent<T>();
    }

    Engine::Button& MakeButton(Engine::Transform& parent, const std::string& name,
                               Engine::Vec2 at) {
        Engine::GameObject& object = world->CreateObject(name, &parent);
        auto& rect = object.AddComponent<Engine::RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta({200.f, 100.f});
        object.AddComponent<Engine::Image>();
        return object.AddComponent<Engine::Button>();
    }

    ProbeScreen* Screen(const std::string& name) const {
        for (ProbeScreen* screen : screens) {
            if (screen->GetGameObject().Name() == name)
                return screen;
        }
        ADD_FAILURE() << "no screen " << name;
        return nullptr;
    }
    static Engine::Button* ButtonOf(BaseScreen* screen, const char* name) {
        return screen->GetTransform().Find(name)->GetGameObject().GetComponent<Engine::Button>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world->Step();
    }
    // Enough update passes for a request to be applied (screens that animate at once).
    void Passes(int count = 2) { Frames(count * kFramesPerPass); }

    std::string CurrentName() const {
        return manager->Current != nullptr ? manager->Current->GetGameObject().Name() : "(none)";
    }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const BaseScreen* screen : manager->Breadcrumbs())
            names.push_back(screen->GetGameObject().Name());
        return names;
    }
    std::vector<std::string> QueueNames() const {
        std::vector<std::string> names;
        for (const BaseScreen* screen : manager->ScreenQueue())
            names.push_back(screen->GetGameObject().Name());
        return names;
    }
    bool Interactable(const BaseScreen* screen) const {
        return screen->canvasGroup != nullptr && screen->canvasGroup->interactable();
    }
    void PressBack() {
        world->GetInput().PushBackKey(true);
        world->Step();
        world->GetInput().PushBackKey(false);
        world->Step();
    }
    void Navigate(Engine::NavigationKey key) {
        world->GetInput().PushNavigation(key);
        world->Step();
    }

    std::unique_ptr<Engine::World> world;
    Engine::EventSystem* events = nullptr;
    ScreenManager* manager = nullptr;
    std::vector<ProbeScreen*> screens;
};

}  // namespace ScreenMgrTest
