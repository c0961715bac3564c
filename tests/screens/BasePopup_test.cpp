// The popup base: what Configure finds and reports, the 0.2 s fades and their hooks, and that a
// hidden popup sits a screen width to the left and takes no touches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/routine/Completion.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Logger.h"
#include "screens/BasePopup.h"

using namespace Tessel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr Engine::Vec2 kScreen{720.f, 1280.f};
// 0.2 s at 60 frames per second, counted from a call made between frames.
constexpr int kFadeFrames = 12;

// Records the hooks and callbacks in the order they ran.
class RecordingPopup : public BasePopup {
public:
    std::vector<std::string>* calls = nullptr;
    void OnShown() override {
        calls->push_back("OnShown");
        BasePopup::OnShown();
    }
    void OnHided() override {
        calls->push_back("OnHided");
        BasePopup::OnHided();
    }
};

// Which parts of the popup a test builds.
struct Parts {
    bool canvas = true;
    bool shadow = true;
    bool contents = true;
    bool group = true;
};

// A popup as a scene builds one: canvas, shadow and popup on the root, a "Contents" child with a
// group, and a button in the middle of the contents; optional parts can be left out.
class BasePopupTest : public ::testing::Test {
protected:
    // A fresh world each time, so one test can build several popups.
    void Build(const Parts& parts = {}) {
        m_World.reset();
        m_World = std::make_unique<Engine::World>();
        Engine::World& world = *m_World;
        canvas = nullptr;
        shadow = nullptr;
        container = nullptr;
        group = nullptr;
        world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
        Engine::GameObject& root = world.CreateObject("Popup");
        root.AddComponent<Engine::RectTransform>();
        if (parts.canvas) {
            canvas = &root.AddComponent<Engine::Canvas>(5);
            canvas->SetScreenSize(kScreen);
        }
        if (parts.shadow)
            shadow = &root.AddComponent<Engine::Image>();
        if (parts.contents) {
            Engine::GameObject& contents =
                world.CreateObject(BasePopup::kContentsName, &root.GetTransform());
            container = &contents.AddComponent<Engine::RectTransform>();
            container->SetAnchors({0.f, 0.f}, {1.f, 1.f});
            container->SetSizeDelta({});
            if (parts.group)
                group = &contents.AddComponent<Engine::CanvasGroup>();
            Engine::GameObject& object = world.CreateObject("button", &contents.GetTransform());
            object.AddComponent<Engine::RectTransform>().SetSizeDelta({200.f, 100.f});
            object.AddComponent<Engine::Image>();
            object.AddComponent<Engine::Button>().onClick().AddListener([this] { ++clicks; });
        }
        popup = &root.AddComponent<RecordingPopup>();
        popup->calls = &calls;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_World->Step();
    }
    // A tap at the middle of the screen, where the button sits while the popup is shown.
    void TapCentre() {
        const Engine::Vec2 centre{kScreen.x * 0.5f, kScreen.y * 0.5f};
        m_World->GetInput().PushPointer({Engine::PointerEvent::Kind::Down, 0, centre});
        m_World->Step();
        m_World->GetInput().PushPointer({Engine::PointerEvent::Kind::Up, 0, centre});
        m_World->Step();
    }
    void ExpectHidden(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(group->alpha(), 0.f);
        EXPECT_FALSE(group->interactable());
        EXPECT_FALSE(group->blocksRaycasts());
        EXPECT_EQ(container->anchoredPosition(), (Engine::Vec2{-kScreen.x, 0.f}));
        EXPECT_FALSE(shadow->Enabled());
    }
    Engine::Callback Record(const char* name) {
        return [this, name] { calls.push_back(name); };
    }

    std::unique_ptr<Engine::World> m_World;
    Engine::Canvas* canvas = nullptr;
    Engine::Image* shadow = nullptr;
    Engine::RectTransform* container = nullptr;
    Engine::CanvasGroup* group = nullptr;
    RecordingPopup* popup = nullptr;
    std::vector<std::string> calls;
    int clicks = 0;
};

TEST_F(BasePopupTest, ConfigureFindsThePartsAndHidesTheContentsButLeavesTheCanvasAlone) {
    Build();
    canvas->SetEnabled(true);
    ScopedLogCapture log;
    popup->Configure();
    EXPECT_TRUE(popup->hasConfigured());
    EXPECT_EQ(popup->screenWidth(), kScreen.x);
    EXPECT_EQ(popup->containerRectTrans(), container);
    EXPECT_EQ(popup->containerCanvasGroup(), group);
    EXPECT_EQ(popup->shadowImage(), shadow);
    EXPECT_EQ(popup->canvas(), canvas);
    ExpectHidden("configured");
    EXPECT_TRUE(canvas->Enabled()) << "the canvas keeps its scene state";
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(BasePopupTest, ConfigureReportsEachMissingPartAndStaysUnconfigured) {
    struct Case {
        const char* what;
        Parts parts;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"no Contents child", {.contents = false}, {"e Can not find Contents or Canvas Group!!!"}},
        {"Contents without a group", {.group = false}, {}},
        {"no shadow image", {.shadow = false}, {"e Can not find Shadow Image!!!"}},
        {"no canvas", {.canvas = false}, {"e Can not find Canvas component!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.parts);
        ScopedLogCapture log;
        popup->Configure();
        EXPECT_FALSE(popup->hasConfigured());
        EXPECT_EQ(log.Lines(), c.errors);
    }
}

TEST_F(BasePopupTest, ShowFadesInOverTwoTenthsThenRunsOnShownThenTheCallback) {
    Build();
    popup->Configure();
    canvas->SetEnabled(false);
    popup->Show(Record("shown"));
    EXPECT_TRUE(canvas->Enabled());
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_TRUE(group->interactable()) << "input comes on before the fade";
    EXPECT_TRUE(group->blocksRaycasts());
    EXPECT_EQ(container->anchoredPosition(), (Engine::Vec2{0.f, 0.f}));
    EXPECT_TRUE(shadow->Enabled());
    EXPECT_EQ(shadow->color(), Engine::Color::Clear());

    Frames(kFadeFrames - 1);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_GT(group->alpha(), 0.5f);
    EXPECT_LT(group->alpha(), 1.f);
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("OnShown", "shown"));
    EXPECT_EQ(group->alpha(), 1.f);
    EXPECT_FLOAT_EQ(shadow->alpha(), BasePopup::SHADOW_ALPHA);
    EXPECT_EQ(shadow->color().r, 0.f) << "the shadow is black";
    Frames(30);
    EXPECT_THAT(calls, ElementsAre("OnShown", "shown")) << "each runs once";
}

TEST_F(BasePopupTest, HideFadesOutWithInputOnThenParksTheContentsAndRunsTheCallback) {
    Build();
    popup->Configure();
    popup->Show();
    Frames(kFadeFrames);
    calls.clear();

    popup->Hide(Record("hidden"));
    Frames(kFadeFrames - 1);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(group->interactable()) << "input stays on during the fade";
    EXPECT_GT(shadow->alpha(), 0.f);
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("OnHided", "hidden"));
    EXPECT_FALSE(canvas->Enabled());
    ExpectHidden("hidden");
}

// A Show or Hide during the other's fade takes over: the older fade stops and its callback is
// dropped, so the popup ends as the last request asked, and a waiter on the dropped callback is
// released (a hide's end used to switch off a popup shown again within its fade).
TEST_F(BasePopupTest, TheLastOfShowAndHideDuringAFadeWins) {
    struct Case {
        const char* name;
        bool showFirst;
    };
    for (const Case c :
         {Case{"hide during the fade-in", true}, Case{"show during the fade-out", false}}) {
        SCOPED_TRACE(c.name);
        Build();
        popup->Configure();
        if (!c.showFirst) {
            popup->Show();
            Frames(kFadeFrames);
        }
        calls.clear();
        Engine::Completion first;
        if (c.showFirst)
            popup->Show(first.Callback(Record("first")));
        else
            popup->Hide(first.Callback(Record("first")));
        Frames(6);
        if (c.showFirst)
            popup->Hide(Record("second"));
        else
            popup->Show(Record("second"));
        EXPECT_TRUE(first.Ended()) << "the waiter of the superseded fade is released";
        EXPECT_FALSE(first.Finished());
        Frames(kFadeFrames + 30);
        if (c.showFirst) {
            EXPECT_THAT(calls, ElementsAre("OnHided", "second"));
            EXPECT_FALSE(popup->IsShown());
            EXPECT_FALSE(canvas->Enabled());
            ExpectHidden("after the hide");
        } else {
            EXPECT_THAT(calls, ElementsAre("OnShown", "second"));
            EXPECT_TRUE(popup->IsShown());
            EXPECT_TRUE(canvas->Enabled()) << "the hide's end did not switch the popup off";
            EXPECT_EQ(group->alpha(), 1.f);
            EXPECT_TRUE(group->interactable());
        }
    }
}

TEST_F(BasePopupTest, AShownPopupTakesTapsAndAHiddenOneIgnoresThemEvenWithItsCanvasOn) {
    Build();
    popup->Configure();
    popup->Show();
    Frames(kFadeFrames);
    TapCentre();
    EXPECT_EQ(clicks, 1);

    popup->Hide();
    Frames(kFadeFrames);
    canvas->SetEnabled(true);
    container->SetAnchoredPosition({});  // even moved back on screen, its input stays off
    TapCentre();
    EXPECT_EQ(clicks, 1);
}

TEST_F(BasePopupTest, ShowingAnUnconfigurablePopupIsReportedAndChangesNothing) {
    Build({.shadow = false});
    popup->Configure();
    ScopedLogCapture log;
    popup->Show(Record("shown"));
    Frames(kFadeFrames);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(log.Lines(Logger::Level::Error).size(), 1u);
}

}  // namespace
