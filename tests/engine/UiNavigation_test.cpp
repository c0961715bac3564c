// Keyboard and gamepad play of the UI: the selection moves to the nearest control in an arrow's
// direction and through the draw order with Tab, skips what cannot react, Enter presses the
// selection, the back key reaches its cancel handlers, and a destroyed selection reads null.
// Also the SDL backend's mapping of keys and controller buttons onto these actions.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/sdl/SdlEventMapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SelectionHighlight.h"
#include "engine/ui/UiEvent.h"

using namespace Engine;

namespace {

// A 3 x 2 grid of buttons on a 600 x 400 canvas, named by row and column ("b00" top left), and
// one wide button under them ("wide"), drawn in that order.
class UiNavigationTest : public ::testing::Test {
protected:
    // The canvas pointer has to be set before the first Add, which uses it as the parent.
    // Positions count from the lower-left corner with y going up, so row 0 at y 300 is the upper
    // one and "b12" sits at (500, 200). Creation order gives the draw order, and the Tab test
    // depends on it.
    UiNavigationTest() {
        events = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
        GameObject& root = world.CreateObject("Canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>().SetScreenSize({600.f, 400.f});
        canvas = &root.GetTransform();
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                const std::string name = "b" + std::to_string(row) + std::to_string(column);
                grid[row][column] = &Add(name, {100.f + 200.f * column, 300.f - 100.f * row});
            }
        }
        wide = &Add("wide", {300.f, 60.f}, {500.f, 60.f});
    }
    // With both anchors on the canvas's lower-left corner, the anchored position is a plain
    // distance from that corner and the size delta is the button's actual size.
    Button& Add(const std::string& name, Vec2 centre, Vec2 size = {120.f, 60.f}) {
        GameObject& object = world.CreateObject(name, canvas);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors({0.f, 0.f}, {0.f, 0.f});
        rect.SetAnchoredPosition(centre);
        rect.SetSizeDelta(size);
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        button.onClick().AddListener([this, &object] { clicked.push_back(object.Name()); });
        return button;
    }
    // The key is queued and takes effect within the step, so the selection may be read as soon as
    // this returns. One key is handled per frame.
    void Key(NavigationKey key) {
        world.GetInput().PushNavigation(key);
        world.Step();
    }
    std::string Selected() const {
        Selectable* s = events->currentSelected();
        return s != nullptr ? s->GetGameObject().Name() : "(none)";
    }

    World world;
    EventSystem* events = nullptr;
    Transform* canvas = nullptr;
    // The world owns the buttons. These raw pointers do not turn null when a button is destroyed,
    // so they must not be followed after that.
    Button* grid[2][3] = {};
    Button* wide = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(UiNavigationTest, ArrowsMoveToTheNearestControlInTheirDirection) {
    Key(NavigationKey::Down);
    EXPECT_EQ(Selected(), "(none)") << "with nothing selected keys do nothing";
    events->SetSelected(grid[0][0]);
    struct Step {
        NavigationKey key;
        const char* expected;
    };
    // The entries form one walk starting at b00. The wide button is the one control below b12, so
    // Down reaches it although its centre is 200 further left. Up from there picks b11, which
    // shares its x of 300, over b10 and b12 on either side.
    const Step steps[] = {
        {NavigationKey::Right, "b01"}, {NavigationKey::Right, "b02"},
        {NavigationKey::Right, "b02"},  // nothing further right: stays
        {NavigationKey::Down, "b12"},  {NavigationKey::Down, "wide"},
        {NavigationKey::Up, "b11"},  // straight above the wide button's centre
        {NavigationKey::Left, "b10"},  {NavigationKey::Up, "b00"},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(Selected(), step.expected);
    }
    EXPECT_EQ(grid[0][0]->targetGraphic()->tint(), Selectable::kSelectedTint);
    EXPECT_EQ(grid[1][0]->targetGraphic()->tint(), Color::White()) << "left behind: untinted";
}

TEST_F(UiNavigationTest, TabWalksTheDrawOrderBothWaysAndWraps) {
    // The wide button is last in draw order, so Next wraps round to b00 and Previous from b00
    // wraps back to it.
    events->SetSelected(wide);
    Key(NavigationKey::Next);
    EXPECT_EQ(Selected(), "b00");
    Key(NavigationKey::Previous);
    EXPECT_EQ(Selected(), "wide");
    Key(NavigationKey::Previous);
    EXPECT_EQ(Selected(), "b12");
}

TEST_F(UiNavigationTest, ControlsThatCannotReactAreSkipped) {
    grid[0][1]->SetInteractable(false);
    GameObject& group = world.CreateObject("Group", canvas);
    group.AddComponent<RectTransform>();
    group.AddComponent<CanvasGroup>().SetInteractable(false);
    grid[0][2]->GetTransform().SetParent(&group.GetTransform());
    grid[1][0]->GetGameObject().SetActive(false);
    events->SetSelected(grid[0][0]);
    // With b01 and b02 out, b11 is the nearest centre to the right of b00: 200 across and 100
    // down, closer than b12 or the wide button. On the way back b10 is out and the wide button has
    // the same x as b11, so it does not lie to the left, and b00 remains.
    Key(NavigationKey::Right);
    EXPECT_EQ(Selected(), "b11") << "b01 is off, b02 is under a group that is off";
    Key(NavigationKey::Left);
    EXPECT_EQ(Selected(), "b00") << "b10 is inactive";
}

TEST_F(UiNavigationTest, SubmitPressesTheSelectionAndBackReachesItsCancelHandlers) {
    // The component is reached through the CancelHandler interface on the selected button's
    // object, and the event carries the selection along.
    struct Cancel : Component, CancelHandler {
        int* count = nullptr;
        void OnCancel(const UiEvent& e) override {
            ++*count;
            EXPECT_EQ(e.selected->GetGameObject().Name(), "b11");
        }
    };
    int cancels = 0;
    grid[1][1]->GetGameObject().AddComponent<Cancel>().count = &cancels;
    Key(NavigationKey::Submit);
    EXPECT_TRUE(clicked.empty()) << "nothing selected";
    events->SetSelected(grid[1][1]);
    Key(NavigationKey::Submit);
    EXPECT_EQ(clicked, std::vector<std::string>{"b11"});
    world.GetInput().PushBackKey(true);
    world.Step();
    EXPECT_EQ(cancels, 1);
    // The release gets a step of its own, so the back key is not still held for the rest of the
    // test.
    world.GetInput().PushBackKey(false);
    world.Step();
    // Turned off after it was selected, so being selected is not enough: the press itself depends
    // on the control being interactable.
    grid[1][1]->SetInteractable(false);
    Key(NavigationKey::Submit);
    EXPECT_EQ(clicked.size(), 1u) << "a control that is off is not pressed";
}

TEST_F(UiNavigationTest, ADestroyedSelectionReadsNullAndTheFrameFollowsTheSelection) {
    SelectionHighlight& frame = SelectionHighlight::Build(world, *canvas, Color::White());
    world.Step();
    EXPECT_FALSE(frame.IsShowing());
    events->SetSelected(grid[0][1]);
    world.Step();
    EXPECT_TRUE(frame.IsShowing());
    const auto* rect = frame.GetGameObject().GetComponent<RectTransform>();
    // b01 is 120 x 60 around (300, 300), which puts its lower-left corner at (240, 270). The
    // frame's position lies 8 units outside that corner on both axes.
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{240.f - 8.f, 270.f - 8.f}));
    // The last child of the canvas is drawn last, which keeps the frame on top of the buttons.
    EXPECT_EQ(&canvas->Children().back()->GetGameObject(), &frame.GetGameObject());
    // Taken while the button is alive. Unlike the pointer in grid, it has to notice the
    // destruction and read null.
    SelectableRef ref(grid[0][1]);
    world.Destroy(grid[0][1]->GetGameObject());
    world.Step();
    EXPECT_EQ(events->currentSelected(), nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(frame.IsShowing());
    // Tab does not choose a new starting point once the selection is gone.
    Key(NavigationKey::Next);
    EXPECT_EQ(Selected(), "(none)");
}

TEST(SdlEventMapper, KeysAndControllerButtonsBecomeNavigationAndBack) {
    SdlEventMapper mapper;
    // Turns Map's result into an optional, empty when the mapper reports no event. The defaults
    // describe a first press without modifiers; a nonzero repeat marks the key events that a held
    // key keeps sending.
    auto key = [&](SDL_Scancode code, Uint32 type = SDL_KEYDOWN, Uint16 mod = KMOD_NONE,
                   Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        BackendEvent out;
        return mapper.Map(event, out) ? std::optional<BackendEvent>(out) : std::nullopt;
    };
    struct Case {
        SDL_Scancode code;
        Uint16 mod;
        NavigationKey expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, KMOD_NONE, NavigationKey::Up},
        {SDL_SCANCODE_DOWN, KMOD_NONE, NavigationKey::Down},
        {SDL_SCANCODE_LEFT, KMOD_NONE, NavigationKey::Left},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, NavigationKey::Right},
        {SDL_SCANCODE_TAB, KMOD_NONE, NavigationKey::Next},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, NavigationKey::Previous},
        {SDL_SCANCODE_RETURN, KMOD_NONE, NavigationKey::Submit},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, NavigationKey::Submit},
    };
    for (const Case& c : cases) {
        const auto mapped = key(c.code, SDL_KEYDOWN, c.mod);
        ASSERT_TRUE(mapped.has_value()) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(mapped->kind, BackendEvent::Kind::Navigate);
        EXPECT_EQ(mapped->navigation, c.expected) << SDL_GetScancodeName(c.code);
        // If the release were mapped as well, a single tap would move the selection twice.
        EXPECT_FALSE(key(c.code, SDL_KEYUP, c.mod).has_value()) << "navigation is on the press";
    }
    EXPECT_TRUE(key(SDL_SCANCODE_DOWN, SDL_KEYDOWN, KMOD_NONE, 1).has_value()) << "arrows repeat";
    EXPECT_FALSE(key(SDL_SCANCODE_RETURN, SDL_KEYDOWN, KMOD_NONE, 1).has_value())
        << "a held Enter presses once";
    const auto escape = key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(escape.has_value());
    EXPECT_EQ(escape->kind, BackendEvent::Kind::BackKey);
    EXPECT_FALSE(key(SDL_SCANCODE_SPACE).has_value());

    auto button = [&](Uint8 which, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
        SDL_Event event{};
        event.type = type;
        event.cbutton.button = which;
        BackendEvent out;
        return mapper.Map(event, out) ? std::optional<BackendEvent>(out) : std::nullopt;
    };
    const std::pair<Uint8, NavigationKey> pads[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, NavigationKey::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, NavigationKey::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, NavigationKey::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, NavigationKey::Right},
        {SDL_CONTROLLER_BUTTON_A, NavigationKey::Submit},
    };
    for (const auto& [which, expected] : pads) {
        const auto mapped = button(which);
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(mapped->navigation, expected);
        EXPECT_FALSE(button(which, SDL_CONTROLLERBUTTONUP).has_value());
    }
    // Unlike the navigation buttons, B yields an event on release too, and the flag tells the two
    // apart: true for down, false for up.
    const auto b = button(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->kind, BackendEvent::Kind::BackKey);
    EXPECT_TRUE(b->flag);
    const auto bUp = button(SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLERBUTTONUP);
    ASSERT_TRUE(bUp.has_value());
    EXPECT_FALSE(bUp->flag) << "B is the back key: press and release";
    EXPECT_FALSE(button(SDL_CONTROLLER_BUTTON_START).has_value());
}

}  // namespace
