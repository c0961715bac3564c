/*
 * Builds a demo scene for the screen framework: a menu, a message popup, three full-screen pages
 * with different transitions and three popups that queue one another. BuildHomeScene makes the
 * root canvas and the ScreenManager first, then has one build function per screen add its objects
 * beneath that root. Small helpers make boxes, labels and buttons; each screen component is added
 * once its controls exist, because it keeps raw pointers to them. After that control runs through
 * click handlers, which look the manager up again and ask it to show, hide or queue a screen by
 * name.
 */
#include "app/home/HomeScene.h"

#include <array>
#include <string>

#include "app/home/HomeScreens.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/pool/Prefab.h"
#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SelectionHighlight.h"
#include "engine/ui/Text.h"
#include "foundation/Logger.h"
#include "screens/CanvasResize.h"
#include "screens/framework/AnimatorScreen.h"
#include "screens/framework/CancelTrigger.h"
#include "screens/framework/GUIBasePopup.h"
#include "screens/framework/ScreenManager.h"
#include "screens/framework/ServiceLocator.h"

namespace Tessel {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vec2;
using Engine::World;
using ScreenMgr::BaseScreen;
using ScreenMgr::LayerPriority;
using ScreenMgr::PopupAction;

constexpr Vec2 kDesign{720.f, 1280.f};
// Colours are written as hex bytes over 255.f, so the division is done in floating point: 0x10 is
// 16, and 16 / 255.f is about 0.063.
constexpr Color kNavy{0x10 / 255.f, 0x14 / 255.f, 0x33 / 255.f, 1.f};
constexpr Color kTeal{0x0E / 255.f, 0x4D / 255.f, 0x5C / 255.f, 1.f};
constexpr Color kPlum{0x3A / 255.f, 0x1C / 255.f, 0x5A / 255.f, 1.f};
constexpr Color kForest{0x15 / 255.f, 0x4A / 255.f, 0x2E / 255.f, 1.f};
constexpr Color kGold{1.f, 0xD4 / 255.f, 0x5C / 255.f, 1.f};
constexpr Color kShadow{0.f, 0.f, 0.f, 0.55f};
constexpr Color kPopupShadow{0.f, 0.f, 0.f, 0.5f};
constexpr Vec2 kButtonSize{290.f, 96.f};
// Distance of each button column from the centre line. With buttons 290 wide, the right column
// spans 15 to 305 and the left one mirrors it: a gap of 30 between them and 55 left to each edge
// of the 720 design width.
constexpr float kColumn = 160.f;

// Fetches the manager at each call instead of keeping a pointer. It must be registered with the
// locator by then, as the result is dereferenced at once; the calls here sit inside click
// handlers, which run after the scene has been built.
ScreenMgr::ScreenManager& Screens() {
    return *ScreenMgr::ServiceLocator::Instance().Get<ScreenMgr::ScreenManager>();
}

// --- building blocks ----------------------------------------------------------------------------

GameObject& MakeBox(World& world, Transform& parent, const std::string& name, Vec2 position,
                    Vec2 size) {
    // Position and size are in canvas units, and the anchors stay at their defaults. The object
    // becomes a child of `parent`, so the position is relative to it.
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
}

GameObject& MakeStretched(World& world, Transform& parent, const std::string& name) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta make the rectangle exactly as large as
    // its parent, and keep it so when the parent is resized.
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    return object;
}

Engine::Image& AddArt(GameObject& object, const char* file, Color fallback) {
    // A missing sprite is an expected case: the image is then a plain area in the fallback colour.
    // With a sprite the tint is white, so the art keeps its own colours.
    const Engine::Sprite* sprite = Engine::Assets::Sprite(std::string("art/ui/") + file);
    return object.AddComponent<Engine::Image>(sprite,
                                              sprite != nullptr ? Color::White() : fallback);
}

Engine::Text& MakeLabel(World& world, Transform& parent, const std::string& text, float size,
                        Vec2 position, Color color = Color::White(), float width = 600.f) {
    // The box is 1.6 times the font size high, so size 50 gets a height of 80. Callers that place
    // a label in something narrower than 600 pass their own width.
    auto& label = MakeBox(world, parent, "Label", position, {width, size * 1.6f})
                      .AddComponent<Engine::Text>(text, size);
    label.SetColor(color);
    label.SetAlignment(Engine::TextAlignment::Center);
    return label;
}

// A button with its word on it; its object is named for scripts. Every button of a screen
// takes the back key to the screen's cancel control.
Engine::Button& MakeButton(World& world, Transform& parent, const char* name, const char* word,
                           Vec2 position, const char* art = "button_blue.svg",
                           Vec2 size = kButtonSize) {
    GameObject& object = MakeBox(world, parent, name, position, size);
    AddArt(object, art, {0.24f, 0.27f, 0.63f, 1.f});
    // The word is a child of the button, so it moves with it. It is raised by 4 units and gets the
    // button's full width to centre in.
    MakeLabel(world, object.GetTransform(), word, 34.f, {0.f, 4.f}, Color::White(), size.x);
    object.AddComponent<ScreenMgr::CancelTrigger>();
    return object.AddComponent<Engine::Button>();
}

// A screen object: full screen, its own group, optionally a background.
GameObject& MakeScreenObject(World& world, Transform& parent, const char* name) {
    GameObject& object = MakeStretched(world, parent, name);
    object.AddComponent<Engine::CanvasGroup>();
    return object;
}

// Adds a listener and replaces none, so two calls on one button run both actions. The action runs
// long after the build function has returned: capture locals by value, and by reference only what
// outlives the button.
void OnClick(Engine::Button& button, std::function<void()> action) {
    button.onClick().AddListener(std::move(action));
}

// --- the screens ---------------------------------------------------------------------------------

void BuildMenu(World& world, Transform& root, ScreenMgr::ScreenManager& manager) {
    GameObject& object = MakeScreenObject(world, root, "Menu");
    object.AddComponent<Engine::Image>(nullptr, kNavy);
    Transform& node = object.GetTransform();
    MakeLabel(world, node, "Screen framework", 50.f, {0.f, 520.f}, kGold);
    MakeLabel(world, node, "Arrows or Tab move, Enter presses, Esc goes back", 24.f, {0.f, 450.f});
    MakeLabel(world, node, "Screens", 32.f, {0.f, 370.f}, kGold);
    // Rows are 110 apart and buttons 96 high, which leaves 14 between rows. The object names are
    // what scripts press, so they must stay unique and stable, whatever the visible word says.
    Engine::Button& message = MakeButton(world, node, "menu_message", "Message", {-kColumn, 280.f});
    Engine::Button& copy = MakeButton(world, node, "menu_copy", "Copy", {kColumn, 280.f});
    Engine::Button& animator =
        MakeButton(world, node, "menu_animator", "Animator", {-kColumn, 170.f});
    Engine::Button& tweened = MakeButton(world, node, "menu_tweened", "Tweened", {kColumn, 170.f});
    Engine::Button& slide = MakeButton(world, node, "menu_slide", "Slide", {-kColumn, 60.f});
    MakeLabel(world, node, "Popup queue", 32.f, {0.f, -40.f}, kGold);
    Engine::Button& normal =
        MakeButton(world, node, "menu_normal", "Normal", {-kColumn, -130.f}, "button_green.svg");
    Engine::Button& rightNext = MakeButton(world, node, "menu_right_next", "Right next",
                                           {kColumn, -130.f}, "button_green.svg");
    Engine::Button& force =
        MakeButton(world, node, "menu_force", "Force", {-kColumn, -240.f}, "button_green.svg");
    Engine::Button& forceOver = MakeButton(world, node, "menu_force_over", "Force over",
                                           {kColumn, -240.f}, "button_green.svg");
    // The label starts empty; this component gets the manager to read from and the label to write
    // to. Both are plain pointers, so the label must live as long as the component.
    auto& queue = object.AddComponent<PopupQueueLabel>();
    queue.manager = &manager;
    queue.label = &MakeLabel(world, node, "", 26.f, {0.f, -340.f});
    Engine::Button& quit =
        MakeButton(world, node, "menu_quit", "Quit", {0.f, -470.f}, "button_pink.svg");

    // The names passed to the manager here are those the build functions below give their screen
    // objects; change both together.
    OnClick(message, [] { Screens().Show("Message"); });
    // The new text is set on the popup that ShowPopup returns, after the call, and only if there
    // is one.
    OnClick(copy, [] {
        if (auto* popup = Screens().ShowPopup<ScreenMgr::Popup>("Message"))
            popup->Message = "A copy of the message popup: it is destroyed once closed.";
    });
    OnClick(animator, [] { Screens().Show("Animated"); });
    OnClick(tweened, [] { Screens().Show("Tweened"); });
    OnClick(slide, [] { Screens().Show("Slide"); });
    // These four buttons queue the same popup and differ only in the action, so their effects on
    // the queue can be compared directly.
    OnClick(normal, [] { Screens().AddPopup("Alpha", PopupAction::NORMAL); });
    OnClick(rightNext, [] { Screens().AddPopup("Alpha", PopupAction::RIGHT_NEXT); });
    OnClick(force, [] { Screens().AddPopup("Alpha", PopupAction::FORCE); });
    OnClick(forceOver,
            [] { Screens().AddPopup("Alpha", PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP); });
    // Holding the world by reference works because the button is itself an object of that world.
    // Without a platform the click does nothing.
    OnClick(quit, [&world] {
        if (Engine::Platform* platform = world.GetPlatform())
            platform->Quit();
    });

    auto& screen = object.AddComponent<BaseScreen>();
    // Selection begins on the first button, while the back key leads to Quit, as there is no
    // screen behind the menu to return to.
    screen.defaultSelection = &message;
    screen.cancelSelection = &quit;
    manager.defaultScreen = &screen;
}

// Serves both as a direct call for the scene's own popup and as the prefab's build function, hence
// the pointer parameter, which must not be null. All wiring between the popup and its parts has to
// happen in here, so that each instance points at its own text and button.
GameObject& BuildMessage(World& world, Transform* parent) {
    GameObject& object = MakeScreenObject(world, *parent, "Message");
    Transform& node = object.GetTransform();
    MakeStretched(world, node, "Shadow").AddComponent<Engine::Image>(nullptr, kShadow);
    GameObject& panel = MakeBox(world, node, "Panel", {0.f, 0.f}, {600.f, 380.f});
    AddArt(panel, "panel.svg", {0.2f, 0.22f, 0.4f, 1.f});
    Transform& inside = panel.GetTransform();
    MakeLabel(world, inside, "Popup", 40.f, {0.f, 120.f}, kGold, 560.f);
    // Left empty on purpose: the words are set in the popup's Message, and the popup is given this
    // label through textMessage.
    Engine::Text& text = MakeLabel(world, inside, "", 26.f, {0.f, 40.f}, Color::White(), 560.f);
    Engine::Button& ok = MakeButton(world, inside, "message_ok", "OK", {0.f, -110.f});
    OnClick(ok, [] { Screens().Hide(); });

    auto& popup = object.AddComponent<HomeMessagePopup>();
    popup.layerPriority = LayerPriority::Popup;
    // Keeps the menu on display beneath the popup; the half-transparent shadow then darkens it.
    popup.hideCurrent = false;
    popup.Message = "Shown over the menu, which stays visible but takes no input.";
    popup.textMessage = &text;
    popup.cancelSelection = &ok;
    return object;
}

// The prefab is a function-local static, made on the first call and kept until the program ends,
// so its address can be stored in a screen.
const Engine::Prefab& MessageTemplate() {
    static const Engine::Prefab prefab{"Message", BuildMessage};
    return prefab;
}

// A full screen in `color` with a title, a line of text and a back button named `back`.
template <class Screen>
Screen& BuildPage(World& world, Transform& root, const char* name, Color color, const char* title,
                  const char* line, const char* back) {
    GameObject& object = MakeScreenObject(world, root, name);
    object.AddComponent<Engine::Image>(nullptr, color);
    Transform& node = object.GetTransform();
    MakeLabel(world, node, title, 48.f, {0.f, 420.f}, kGold);
    MakeLabel(world, node, line, 26.f, {0.f, 340.f});
    Engine::Button& button = MakeButton(world, node, back, "Back", {0.f, -420.f});
    OnClick(button, [] { Screens().Hide(); });
    // `Screen` can be any component with a cancelSelection that points to a button. The reference
    // is returned so that callers can hang further parts on the same object.
    auto& screen = object.AddComponent<Screen>();
    screen.cancelSelection = &button;
    return screen;
}

void BuildAnimated(World& world, Transform& root) {
    auto& screen = BuildPage<ScreenMgr::AnimatorScreen>(
        world, root, "Animated", kTeal, "AnimatorScreen", "Its In and Out states come from data",
        "animated_back");
    GameObject& panel =
        MakeBox(world, screen.GetTransform(), "Panel", {0.f, -20.f}, {520.f, 420.f});
    AddArt(panel, "panel.svg", {0.2f, 0.22f, 0.4f, 1.f});
    MakeLabel(world, panel.GetTransform(), "home_animator.json", 30.f, {0.f, 0.f}, kGold, 500.f);
    std::string error;
    auto controller = Engine::AnimatorController::Load("data/home_animator.json", error);
    // Loading failure is not fatal: the warning carries the loader's reason, and the page is still
    // built with its title and back button. The test must come before the move below, which
    // empties `controller`.
    if (!controller)
        Logger::w("Home: " + error + "; the animator screen will not animate");
    // The animator is added even when the controller is null, so the screen's pointer is set in
    // both cases.
    screen.animator = &screen.GetGameObject().AddComponent<Engine::Animator>(std::move(controller));
}

void BuildTweened(World& world, Transform& root) {
    auto& screen =
        BuildPage<HomeTweenedScreen>(world, root, "Tweened", kPlum, "TweenedScreen",
                                     "Each part grows in after the last", "tweened_back");
    const std::array<const char*, 3> arts{"button_round_green.svg", "button_round_yellow.svg",
                                          "button_round_pink.svg"};
    for (size_t i = 0; i < arts.size(); ++i) {
        // Centres the three cards: indices 0, 1 and 2 give x of -200, 0 and 200. At 160 wide they
        // stand 40 apart. Another count of cards needs another offset than 1.
        const float x = (static_cast<float>(i) - 1.f) * 200.f;
        AddArt(MakeBox(world, screen.GetTransform(), "Card", {x, 60.f}, {160.f, 160.f}), arts[i],
               kGold);
    }
}

// Needs nothing beyond the common page, so the returned screen is ignored; the template argument
// alone selects how it moves.
void BuildSlide(World& world, Transform& root) {
    BuildPage<HomeSlideScreen>(world, root, "Slide", kForest, "SimpleTweenScreen",
                               "Slides in from the right, out to the left", "slide_back");
}

// A framework popup; its buttons queue `next` with each action.
void BuildFrameworkPopup(World& world, Transform& root, ScreenMgr::ScreenManager& manager,
                         const char* name, const char* prefix, const char* next,
                         const char* slideFile) {
    GameObject& object = MakeScreenObject(world, root, name);
    object.AddComponent<Engine::Image>(nullptr, kPopupShadow);
    GameObject& content =
        MakeBox(world, object.GetTransform(), "Content", {0.f, 0.f}, {680.f, 640.f});
    AddArt(content, "panel.svg", {0.2f, 0.22f, 0.4f, 1.f});
    Transform& inside = content.GetTransform();
    MakeLabel(world, inside, name, 48.f, {0.f, 240.f}, kGold, 600.f);
    MakeLabel(world, inside, std::string("Queue ") + next + " with:", 26.f, {0.f, 175.f},
              Color::White(), 600.f);
    auto& queue = content.AddComponent<PopupQueueLabel>();
    queue.manager = &manager;
    queue.label = &MakeLabel(world, inside, "", 24.f, {0.f, -170.f}, Color::White(), 600.f);

    const std::string base(prefix);
    // An owned copy of the name, for the click handlers to capture.
    const std::string target(next);
    struct Action {
        const char* suffix;
        const char* word;
        PopupAction action;
        Vec2 at;
    };
    // Offsets are from the centre of the content panel. Buttons 270 wide at 145 either side span
    // 10 to 280, which leaves a gap of 20 and keeps them inside the panel's half width of 340.
    const Action actions[] = {
        {"_normal", "Normal", PopupAction::NORMAL, {-145.f, 90.f}},
        {"_right_next", "Right next", PopupAction::RIGHT_NEXT, {145.f, 90.f}},
        {"_force", "Force", PopupAction::FORCE, {-145.f, -20.f}},
        {"_force_over", "Force over", PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP, {145.f, -20.f}},
    };
    for (const Action& a : actions) {
        // Prefix and suffix form the script name, such as "alpha" and "_normal" giving
        // "alpha_normal". The temporary string lives until MakeButton returns, which is long
        // enough for its c_str().
        Engine::Button& button = MakeButton(world, inside, (base + a.suffix).c_str(), a.word, a.at,
                                            "button_green.svg", {270.f, 90.f});
        // Both captures are copies, since `target` and the `actions` table are gone by the time a
        // click arrives.
        OnClick(button, [target, action = a.action] { Screens().AddPopup(target, action); });
    }
    Engine::Button& close = MakeButton(world, inside, (base + "_close").c_str(), "Close",
                                       {0.f, -250.f}, "button_pink.svg");
    OnClick(close, [] { Screens().Hide(); });

    auto& popup = object.AddComponent<ScreenMgr::GUIBasePopup>();
    popup.layerPriority = LayerPriority::Popup;
    popup.hideCurrent = false;
    // Points at the inner panel, not at the full-screen object that carries the shadow, so the
    // popup's animation is given only the content to work on.
    popup.popupContent = content.GetComponent<Engine::RectTransform>();
    popup.configures = ScreenMgr::PopupAnimationConfigures::Load(slideFile);
    popup.cancelSelection = &close;
}

}  // namespace

void BuildHomeScene(World& world) {
    world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();
    GameObject& root = world.CreateObject("Home");
    root.AddComponent<Engine::RectTransform>();
    root.AddComponent<Engine::Canvas>();
    root.AddComponent<Engine::CanvasScaler>(kDesign, 0.f);
    // Tall phones keep the design's width, squat screens and tablets its height, so the menu's
    // column of buttons stays on screen and clear of the insets at every shape.
    root.AddComponent<CanvasResize>();
    // Must exist before the screens are built: the menu registers itself as its default screen,
    // and the queue labels keep a pointer to it.
    auto& manager = root.AddComponent<ScreenMgr::ScreenManager>();
    manager.alwaysOnSelection = true;

    Transform& node = root.GetTransform();
    BuildMenu(world, node, manager);
    // The template is set here and not in BuildMessage, so only the scene's own popup gets it from
    // this code, not the instances the prefab builds.
    BuildMessage(world, &node).GetComponent<BaseScreen>()->screenTemplate = &MessageTemplate();
    BuildAnimated(world, node);
    BuildTweened(world, node);
    BuildSlide(world, node);
    // Each popup queues the next, Alpha to Beta to Gamma and back to Alpha, so the queue can be
    // extended from whichever popup is open.
    BuildFrameworkPopup(world, node, manager, "Alpha", "alpha", "Beta", "data/popup_slide_up.json");
    BuildFrameworkPopup(world, node, manager, "Beta", "beta", "Gamma",
                        "data/popup_slide_side.json");
    BuildFrameworkPopup(world, node, manager, "Gamma", "gamma", "Alpha",
                        "data/popup_slide_up.json");
    // Comes after the screens, under the same root, so one highlight serves them all.
    Engine::SelectionHighlight::Build(world, node, kGold);
}

}  // namespace Tessel
