#include "screens/InGameScreens.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SelectionHighlight.h"
#include "engine/ui/Text.h"
#include "screens/BoardCover.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIToggle.h"
#include "screens/GUITransition.h"

namespace Tessel {

namespace {

using Engine::Color;
using Engine::Vec2;

// The palette of the board and blocks (background navy, block green, gray, praise gold).
constexpr Color kBackground{0x10 / 255.f, 0x14 / 255.f, 0x33 / 255.f, 1.f};
constexpr Color kLabel = Color::White();
constexpr Color kTitle{1.f, 0xD4 / 255.f, 0x5C / 255.f, 1.f};
constexpr Color kSwitchOn{0x39 / 255.f, 0xDA / 255.f, 0x66 / 255.f, 1.f};
constexpr Color kSwitchOff{0x8B / 255.f, 0x90 / 255.f, 0xA3 / 255.f, 1.f};
constexpr Color kBarTop{0x15 / 255.f, 0x1A / 255.f, 0x4E / 255.f, 1.f};  // menu_bar.svg's top
constexpr Color kMissingArt{0x3E / 255.f, 0x45 / 255.f, 0xA0 / 255.f, 1.f};

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kStretchMin{0.f, 0.f};
constexpr Vec2 kStretchMax{1.f, 1.f};

// A UI element under `parent`: anchors, position of its pivot, size beyond its anchors.
Engine::GameObject& MakeElement(Engine::World& world, Engine::Transform& parent,
                                const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                                Vec2 position, Vec2 sizeDelta, Vec2 pivot = kCentre) {
    Engine::GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(sizeDelta);
    return object;
}

// A centred element of a fixed size.
Engine::GameObject& MakeBox(Engine::World& world, Engine::Transform& parent,
                            const std::string& name, Vec2 position, Vec2 size) {
    return MakeElement(world, parent, name, kCentre, kCentre, position, size);
}

// An element stretched over its parent.
Engine::GameObject& MakeStretched(Engine::World& world, Engine::Transform& parent,
                                  const std::string& name) {
    return MakeElement(world, parent, name, kStretchMin, kStretchMax, {}, {});
}

// The art "art/ui/<file>"; while a file is missing the image is a plain block of colour, so the
// layout stays readable.
Engine::Image& AddArt(Engine::GameObject& object, const char* file) {
    const Engine::Sprite* sprite = Engine::Assets::Sprite(std::string("art/ui/") + file);
    return object.AddComponent<Engine::Image>(sprite,
                                              sprite != nullptr ? Color::White() : kMissingArt);
}

Engine::Image& MakeArt(Engine::World& world, Engine::Transform& parent, const std::string& name,
                       const char* file, Vec2 position, Vec2 size) {
    return AddArt(MakeBox(world, parent, name, position, size), file);
}

Engine::Text& MakeLabel(Engine::World& world, Engine::Transform& parent, const std::string& name,
                        const std::string& text, float fontSize, Vec2 position, Vec2 size,
                        Color color = kLabel,
                        Engine::TextAlignment alignment = Engine::TextAlignment::Center) {
    auto& label =
        MakeBox(world, parent, name, position, size).AddComponent<Engine::Text>(text, fontSize);
    label.SetColor(color);
    label.SetAlignment(alignment);
    return label;
}

// A button of `art` with an optional icon and label, its object named for the automation.
Engine::Button& MakeButton(Engine::World& world, Engine::Transform& parent, const char* name,
                           const char* art, Vec2 position, Vec2 size) {
    Engine::GameObject& object = MakeBox(world, parent, name, position, size);
    AddArt(object, art);
    return object.AddComponent<Engine::Button>();
}

// A root canvas with its scaler; `withSafeArea` adds the stretched "SafeArea" child, returned
// through `content` (the canvas itself otherwise).
Engine::GameObject& MakeCanvas(Engine::World& world, Engine::Transform* parent, const char* name,
                               int sortingOrder, const InGameScreenOptions& options,
                               bool withSafeArea, Engine::Transform** content) {
    Engine::GameObject& object = world.CreateObject(name, parent);
    object.AddComponent<Engine::RectTransform>();
    object.AddComponent<Engine::Canvas>(sortingOrder);
    object.AddComponent<Engine::CanvasScaler>(options.referenceResolution, 0.f);
    *content = &object.GetTransform();
    if (withSafeArea)
        *content = &MakeStretched(world, object.GetTransform(), "SafeArea").GetTransform();
    if (options.onCanvasBuilt)
        options.onCanvasBuilt(object);
    return object;
}

// The pause panel's size; its art's frame is drawn 8 units inside each side.
constexpr Vec2 kPanelSize{600.f, 700.f};
constexpr Vec2 kPanelVisible{584.f, 684.f};

// One switch row of the pause popup: icon, the switch (named `name`) and its state word.
GUIToggle& MakeSwitchRow(Engine::World& world, Engine::Transform& panel, const char* name,
                         const char* icon, float y) {
    MakeArt(world, panel, std::string(name) + "_icon", icon, {-190.f, y}, {88.f, 88.f});

    // The switch takes touches over its whole track and a little more (a finger-sized 200 x
    // 110); the knob's travel (w/2 - 5 each way) comes from the 88-wide "Travel" inside it,
    // which keeps the 72-unit knob 5 units inside the 160-unit track at both ends.
    Engine::GameObject& object = MakeBox(world, panel, name, {10.f, y}, {200.f, 110.f});
    auto& travel = *MakeBox(world, object.GetTransform(), "Travel", {}, {88.f, 80.f})
                        .GetComponent<Engine::RectTransform>();
    Engine::Image& track =
        MakeArt(world, object.GetTransform(), "Track", "switch_track.svg", {}, {160.f, 80.f});
    Engine::GameObject& knot = MakeBox(world, object.GetTransform(), "Knot", {}, {72.f, 72.f});
    Engine::Image& onFace =
        AddArt(MakeStretched(world, knot.GetTransform(), "OnFace"), "switch_knob_on.svg");
    Engine::Image& offFace =
        AddArt(MakeStretched(world, knot.GetTransform(), "OffFace"), "switch_knob_off.svg");
    Engine::Text& info =
        MakeLabel(world, object.GetTransform(), "Info", "On", 40.f, {150.f, 0.f}, {120.f, 60.f});

    auto& button = object.AddComponent<Engine::Button>();
    button.SetTargetGraphic(&track);
    auto& toggle = object.AddComponent<GUIToggle>();
    toggle.SetRectTrans(&travel);
    toggle.SetKnot(knot.GetComponent<Engine::RectTransform>());
    toggle.SetKnotFaces(&onFace, &offFace);
    toggle.SetInfoText(&info);
    toggle.SetColors(kSwitchOn, kSwitchOff);
    return toggle;
}

// A wide panel button with an icon left of its word.
Engine::Button& MakeWordButton(Engine::World& world, Engine::Transform& panel, const char* name,
                               const char* art, const char* icon, const char* word, float y) {
    Engine::Button& button = MakeButton(world, panel, name, art, {0.f, y}, {280.f, 110.f});
    Engine::Transform& node = button.GetTransform();
    MakeArt(world, node, "Icon", icon, {-84.f, 6.f}, {56.f, 56.f});
    MakeLabel(world, node, "Label", word, 40.f, {28.f, 6.f}, {170.f, 60.f});
    return button;
}

}  // namespace

GUILoading& BuildLoadingScreen(Engine::World& world, Engine::Transform* parent,
                               const InGameScreenOptions& options) {
    Engine::Transform* content = nullptr;
    Engine::GameObject& root =
        MakeCanvas(world, parent, "Loading", ScreenSortingOrders::LOADING, options, true, &content);
    // Backdrop: the navy of the game behind the game's own background art, which covers any
    // canvas from 3:4 to 9:21 when centred at this size.
    root.AddComponent<Engine::Image>(nullptr, kBackground);
    Engine::GameObject& art = MakeBox(world, root.GetTransform(), "Background", {}, {1080, 2340});
    art.AddComponent<Engine::Image>(Engine::Assets::Sprite("art/background.svg"));
    art.GetTransform().SetSiblingIndex(0);

    MakeArt(world, *content, "Logo", "logo.svg", {0.f, 160.f}, {600.f, 200.f});
    Engine::GameObject& bar =
        MakeElement(world, *content, "ProgressBar", {0.5f, 0.25f}, {0.5f, 0.25f}, {}, {520, 44});
    AddArt(bar, "loading_bar_back.svg");
    Engine::Image& fill =
        MakeArt(world, bar.GetTransform(), "Fill", "loading_bar_fill.svg", {}, {520.f, 44.f});
    fill.SetFillMethod(Engine::FillMethod::Horizontal);
    fill.SetFillOrigin(Engine::OriginHorizontal::Left);
    fill.SetFillAmount(0.f);
    MakeLabel(world, bar.GetTransform(), "Label", "LOADING...", 32.f, {0.f, -58.f}, {400.f, 48.f},
              kLabel.WithAlpha(0.8f));

    auto& loading = root.AddComponent<GUILoading>();
    loading.SetProgressImage(&fill);
    return loading;
}

GUIMenu& BuildMenuBar(Engine::World& world, Engine::Transform* parent, GUIPausePopup* pausePopup,
                      const InGameScreenOptions& options) {
    Engine::Transform* content = nullptr;
    Engine::GameObject& root =
        MakeCanvas(world, parent, "Menu", ScreenSortingOrders::MENU, options, true, &content);
    Engine::GameObject& bar = MakeElement(world, *content, "Bar", {0.f, 1.f}, {1.f, 1.f}, {},
                                          {0.f, GUIMenu::kBarHeight}, {0.5f, 1.f});
    AddArt(bar, "menu_bar.svg");
    Engine::Transform& node = bar.GetTransform();
    // The bar's colour carries on above it, under a notch or a status bar, up to the screen's
    // top edge whatever the inset (the canvas clips what reaches past it).
    MakeElement(world, node, "Backdrop", {0.f, 1.f}, {1.f, 1.f}, {0.f, -1.f}, {0.f, 400.f},
                {0.5f, 0.f})
        .AddComponent<Engine::Image>(nullptr, kBarTop);

    // Best score on the left under its crown, the score large in the middle, pause on the right.
    MakeArt(world, node, "Crown", "icon_crown.svg", {-300.f, 4.f}, {56.f, 56.f});
    // Each number has its own stretch of the bar, and a long one is drawn smaller to fit it.
    Engine::Text& best = MakeLabel(world, node, "Highscore", "0", 40.f, {-196.f, 4.f},
                                   {136.f, 56.f}, kTitle, Engine::TextAlignment::Left);
    best.SetShrinkToFit(true);
    Engine::Text& score = MakeLabel(world, node, "Score", "0", 64.f, {0.f, 4.f}, {240.f, 84.f});
    score.SetShrinkToFit(true);
    Engine::Button& pause =
        MakeButton(world, node, "pause", "button_round.svg", {296.f, 4.f}, {100.f, 100.f});
    MakeArt(world, pause.GetTransform(), "Icon", "icon_pause.svg", {}, {52.f, 52.f});

    auto& menu = root.AddComponent<GUIMenu>();
    menu.SetScoreText(&score);
    menu.SetHighscoreText(&best);
    menu.SetCanvas(root.GetComponent<Engine::Canvas>());
    menu.SetPausePopup(pausePopup);
    pause.onClick().AddListener([&menu] { menu.PressedPause(); });
    return menu;
}

GUIPausePopup& BuildPausePopup(Engine::World& world, Engine::Transform* parent,
                               const InGameScreenOptions& options) {
    Engine::Transform* safeArea = nullptr;
    Engine::GameObject& root = MakeCanvas(
        world, parent, "PausePopup", ScreenSortingOrders::PAUSE_POPUP, options, true, &safeArea);
    auto& canvas = *root.GetComponent<Engine::Canvas>();
    canvas.SetEnabled(false);  // hidden until first shown
    // The shadow dims the whole screen, notch included; the panel stays in the safe area.
    auto& shadow = root.AddComponent<Engine::Image>(nullptr, Color::Clear());
    shadow.SetEnabled(false);

    Engine::GameObject& contents = MakeStretched(world, *safeArea, BasePopup::kContentsName);
    auto& group = contents.AddComponent<Engine::CanvasGroup>();
    Engine::Transform& cover =
        BoardCover::MakeNode(world, contents.GetTransform(), *safeArea, options.boardScreenRect,
                             kPanelVisible, kPanelSize);
    Engine::Transform& panel =
        MakeArt(world, cover, "Panel", "panel.svg", {}, kPanelSize).GetTransform();
    MakeLabel(world, panel, "Title", "PAUSED", 64.f, {0.f, 270.f}, {440.f, 90.f}, kTitle);
    GUIToggle& sound = MakeSwitchRow(world, panel, "sound", "icon_sound.svg", 168.f);
    GUIToggle& music = MakeSwitchRow(world, panel, "music", "icon_music.svg", 74.f);
    GUIToggle& glyphs = MakeSwitchRow(world, panel, "glyphs", "icon_glyphs.svg", -20.f);
    Engine::Button& replay = MakeWordButton(world, panel, "replay", "button_blue.svg",
                                            "icon_replay.svg", "REPLAY", -136.f);
    Engine::Button& resume = MakeWordButton(world, panel, "resume", "button_green.svg",
                                            "icon_play.svg", "RESUME", -250.f);

    // Keyboard and gamepad players see which control Enter presses; the first key picks resume.
    Engine::SelectionHighlight::Build(world, root.GetTransform(), kTitle);
    auto& popup = root.AddComponent<GUIPausePopup>();
    popup.SetDefaultSelection(&resume);
    popup.SetCanvas(&canvas);
    popup.SetContainer(contents.GetComponent<Engine::RectTransform>(), &group);
    popup.SetShadowImage(&shadow);
    popup.SetToggles(&sound, &music, &glyphs);
    sound.GetGameObject().GetComponent<Engine::Button>()->onClick().AddListener(
        [&popup] { popup.SwitchSound(); });
    music.GetGameObject().GetComponent<Engine::Button>()->onClick().AddListener(
        [&popup] { popup.SwitchMusic(); });
    glyphs.GetGameObject().GetComponent<Engine::Button>()->onClick().AddListener(
        [&popup] { popup.SwitchGlyphs(); });
    replay.onClick().AddListener([&popup] { popup.Replay(); });
    resume.onClick().AddListener([&popup] { popup.Resume(); });
    return popup;
}

GUITransition& BuildTransition(Engine::World& world, Engine::Transform* parent,
                               const InGameScreenOptions& options) {
    Engine::Transform* unused = nullptr;
    Engine::GameObject& root = MakeCanvas(world, parent, "Transition",
                                          ScreenSortingOrders::TRANSITION, options, false, &unused);
    auto& shade = root.AddComponent<Engine::Image>(nullptr, Color::Clear());
    shade.SetEnabled(false);
    auto& transition = root.AddComponent<GUITransition>();
    transition.SetShadowImage(&shade);
    return transition;
}

InGameScreens BuildInGameScreens(Engine::World& world, Engine::Transform* uiRoot,
                                 const InGameScreenOptions& options) {
    InGameScreens screens;
    screens.pausePopup = &BuildPausePopup(world, uiRoot, options);
    screens.menu = &BuildMenuBar(world, uiRoot, screens.pausePopup, options);
    screens.loading = &BuildLoadingScreen(world, uiRoot, options);
    screens.transition = &BuildTransition(world, uiRoot, options);
    return screens;
}

}  // namespace Tessel
