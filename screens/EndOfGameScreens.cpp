/*
 * Builds five screens in code as trees of UI objects and hands the finished parts to the component
 * that runs each one. Small helpers make a rectangle, image, label or button under a given parent;
 * MakeScreenRoot adds the canvas, its scaler and the safe area they hang from. A builder adds its
 * screen component before the buttons, because the click handlers capture it by reference, and
 * passes it the parts at the end. Nothing is shown here: the screens are left hidden, and later
 * clicks go from a button straight into its popup. BuildEndOfGameScreens runs the builders in
 * stacking order and joins the game-over popup to the rating popup.
 */
#include "screens/EndOfGameScreens.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"

namespace Tessel {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vec2;
using Engine::World;

// Default colour of MakeLabel, so captions that name no colour are opaque white.
constexpr Color kLabelColour{1.f, 1.f, 1.f, 1.f};
constexpr Color kSoftLabelColour{0.76f, 0.79f, 1.f, 1.f};  // lavender, for captions on panels
// Marks records and rewards (highscore, crown, stars) and also colours the selection highlight of
// the three popups.
constexpr Color kGold{1.f, 0.83f, 0.36f, 1.f};
constexpr Color kNight{0.043f, 0.071f, 0.2f, 1.f};  // the background's darkest navy

// Steps from a component to the node of its object. The helpers return the component they made,
// while a parent has to be passed as a Transform, so nesting one element in another goes through
// here.
Transform& NodeOf(Engine::Component& component) {
    return component.GetGameObject().GetTransform();
}

// An element pinned to its parent's centre.
Engine::RectTransform& MakeRect(World& world, Transform& parent, const char* name, Vec2 position,
                                Vec2 size) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    // Sets no anchors, so the centring rests on RectTransform's default ones. Positions are
    // therefore offsets from the parent's centre in canvas units, with y growing upwards: a title
    // at y 275 is near the top of a panel 700 high.
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// An element covering its parent.
Engine::RectTransform& MakeStretched(World& world, Transform& parent, const char* name) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    // With the anchors on the parent's corners the size delta is what is added to the parent's
    // size, so zero makes the element match its parent and keep following it when the screen
    // changes shape.
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    return rect;
}

// `size` is a box the art is fitted into rather than stretched to, since the aspect ratio is
// preserved; art of another shape leaves part of the box empty. `colour` tints the sprite, which
// is how white icons become gold or lavender.
Engine::Image& MakeImage(World& world, Transform& parent, const char* name, std::string_view art,
                         Vec2 position, Vec2 size, Color colour = Color::White()) {
    Engine::RectTransform& rect = MakeRect(world, parent, name, position, size);
    auto& image = rect.GetGameObject().AddComponent<Engine::Image>(Engine::Assets::Sprite(art));
    image.SetColor(colour);
    image.SetPreserveAspect(true);
    return image;
}

Engine::Text& MakeLabel(World& world, Transform& parent, const char* name, std::string text,
                        float fontSize, Vec2 position, Vec2 size, Color colour = kLabelColour,
                        Engine::TextAlignment alignment = Engine::TextAlignment::Center) {
    Engine::RectTransform& rect = MakeRect(world, parent, name, position, size);
    auto& label = rect.GetGameObject().AddComponent<Engine::Text>(std::move(text), fontSize);
    label.SetColor(colour);
    label.SetAlignment(alignment);
    return label;
}

// A button on `art` (null art: an invisible hit area) that calls `onClick`.
Engine::RectTransform& MakeButton(World& world, Transform& parent, const char* name,
                                  const char* art, Vec2 position, Vec2 size,
                                  std::function<void()> onClick) {
    Engine::RectTransform& rect = MakeRect(world, parent, name, position, size);
    GameObject& object = rect.GetGameObject();
    // The image is added even without art, because it is the graphic the button is given as its
    // target; a clear colour hides it while its rectangle still marks the area to press.
    auto& image =
        object.AddComponent<Engine::Image>(art != nullptr ? Engine::Assets::Sprite(art) : nullptr,
                                           art != nullptr ? Color::White() : Color::Clear());
    auto& button = object.AddComponent<Engine::Button>();
    button.SetTargetGraphic(&image);
    // The listener lives as long as the button. The builders capture their popup by reference,
    // which holds because the popup component sits on the root object above the button.
    button.onClick().AddListener(std::move(onClick));
    return rect;
}

// A screen's root object: a canvas (disabled when `enabled` is false) scaled from the design
// resolution, with its stretched "SafeArea" child.
struct ScreenRoot {
    // Both members refer to objects the world holds; the struct just carries them from
    // MakeScreenRoot to the builder and is not kept afterwards.
    GameObject& object;
    Transform& safeArea;
};

// Prepares the part the screens share. The root is stretched too, so under a parent rectangle it
// fills that parent. `enabled` switches the Canvas component alone; the object stays active either
// way.
ScreenRoot MakeScreenRoot(World& world, Transform* parent, const char* name, int sortingOrder,
                          bool enabled, const EndOfGameScreenOptions& options) {
    GameObject& root = world.CreateObject(name, parent);
    auto& rect = root.AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect.SetSizeDelta({0.f, 0.f});
    root.AddComponent<Engine::Canvas>(sortingOrder).SetEnabled(enabled);
    // The match of 0 makes the scale follow the width: with the default design a screen 1080
    // pixels wide gives a scale of 1080 / 720 = 1.5. A component added by the callback below may
    // change the match.
    root.AddComponent<Engine::CanvasScaler>(options.referenceResolution, 0.f);
    Transform& safeArea = NodeOf(MakeStretched(world, root.GetTransform(), "SafeArea"));
    // Comes after the canvas, scaler and "SafeArea" exist, since an adapter such as CanvasResize
    // looks for them when it starts. The safe area is still empty at this point, so a callback
    // can't reach the screen's own panel or buttons.
    if (options.onCanvasBuilt)
        options.onCanvasBuilt(root);
    return {root, safeArea};
}

}  // namespace

// Two things keep the celebration out of sight: its canvas is disabled and its container's group
// has alpha 0. The rays, cup and title all sit in that container, so they fade and move together.
GUIHighscore& BuildHighscoreScreen(World& world, Transform* parent,
                                   const EndOfGameScreenOptions& options) {
    const ScreenRoot screenRoot = MakeScreenRoot(
        world, parent, "HighscoreScreen", EndOfGameSortingOrders::kHighscore, false, options);
    GameObject& root = screenRoot.object;
    // At 800 units the container is wider than the default 720 design, so the rays run 40 units
    // past each side at that width; the cup (400) and title (700) still fit.
    Engine::RectTransform& container =
        MakeRect(world, screenRoot.safeArea, "CupContainer", {0.f, 60.f}, {800.f, 800.f});
    auto& group = container.GetGameObject().AddComponent<Engine::CanvasGroup>();
    group.SetAlpha(0.f);
    Transform& containerNode = NodeOf(container);
    // Made before the cup so that it comes first among the siblings and is drawn behind it.
    Engine::Image& highlight =
        MakeImage(world, containerNode, "Highlight", "art/ui/rays.svg", {0.f, 0.f}, {800.f, 800.f});
    Engine::Image& cup =
        MakeImage(world, containerNode, "Cup", "art/ui/cup.svg", {0.f, 20.f}, {400.f, 400.f});
    Engine::Text& title = MakeLabel(world, containerNode, "Title", "NEW HIGHSCORE!", 64.f,
                                    {0.f, -250.f}, {700.f, 90.f}, kGold);

    GUIHighscore& screen = root.AddComponent<GUIHighscore>();
    GUIHighscore::Parts parts;
    parts.cupContainer = &container;
    parts.cupContainerGroup = &group;
    // The image and label helpers return the graphic, while the screen moves rectangles, so the
    // RectTransform is fetched from the same object.
    parts.highlight = highlight.GetGameObject().GetComponent<Engine::RectTransform>();
    parts.cup = cup.GetGameObject().GetComponent<Engine::RectTransform>();
    parts.title = title.GetGameObject().GetComponent<Engine::RectTransform>();
    parts.canvas = root.GetComponent<Engine::Canvas>();
    screen.SetParts(parts);
    return screen;
}

// `rating` may be null here and set later, because the rate button looks it up in the popup when
// pressed. The shadow is an image on the root itself, so it lies behind the contents and covers
// the whole canvas, not just the safe area.
GUIGameOver& BuildGameOverPopup(World& world, Transform* parent, const AppSettings& settings,
                                GUIRating* rating, const EndOfGameScreenOptions& options) {
    const ScreenRoot screenRoot = MakeScreenRoot(world, parent, "GameOverPopup",
                                                 EndOfGameSortingOrders::kGameOver, false, options);
    GameObject& root = screenRoot.object;
    auto& shadow = root.AddComponent<Engine::Image>(nullptr, Color::Clear());
    GUIGameOver& popup = root.AddComponent<GUIGameOver>();

    Engine::RectTransform& contents =
        MakeStretched(world, screenRoot.safeArea, BasePopup::kContentsName);
    // The group lets the popup fade the panel and the policy link as one; it is handed over
    // together with the contents in SetContainer.
    auto& group = contents.GetGameObject().AddComponent<Engine::CanvasGroup>();
    // Panel and policy link, kept over the board: the footprint spans the panel (raised 30) and
    // the link under it (down to -435).
    Transform& contentsNode =
        BoardCover::MakeNode(world, NodeOf(contents), screenRoot.safeArea, options.boardScreenRect,
                             {584.f, 684.f}, {600.f, 870.f});
    // The panel reaches from 30 + 350 = 380 down to 30 - 350 = -320, and the link from -335 to
    // -435. The node is the centre of the footprint, so its height is twice the farther reach: 2 *
    // 435 = 870. Moving the link or resizing the panel means changing the footprint too.
    Transform& panel = NodeOf(
        MakeImage(world, contentsNode, "Panel", "art/ui/panel.svg", {0.f, 30.f}, {600.f, 700.f}));
    MakeLabel(world, panel, "Title", "GAME OVER", 60.f, {0.f, 275.f}, {560.f, 80.f});
    MakeLabel(world, panel, "ScoreLabel", "SCORE", 34.f, {0.f, 195.f}, {560.f, 50.f},
              kSoftLabelColour);
    Engine::Text& currentScore =
        MakeLabel(world, panel, "CurrentScore", "0", 110.f, {0.f, 110.f}, {560.f, 130.f});
    // The score has no fixed number of digits; a long one gets a smaller font instead of running
    // out of its 560-unit box.
    currentScore.SetShrinkToFit(true);
    MakeImage(world, panel, "Crown", "art/ui/icon_crown.svg", {-70.f, -10.f}, {64.f, 64.f}, kGold);
    // Left-aligned so the number stays next to the crown whatever its length: the box starts at 70
    // - 100 = -30, and the crown ends at -70 + 32 = -38, a gap of 8 units.
    Engine::Text& highscore = MakeLabel(world, panel, "Highscore", "0", 48.f, {70.f, -10.f},
                                        {200.f, 64.f}, kGold, Engine::TextAlignment::Left);
    highscore.SetShrinkToFit(true);

    // Spans y -63 to -173, leaving 9 units above the round buttons, which start at -240 + 58 =
    // -182. Its icon and label are children of the button, so they follow it when it moves or
    // scales.
    Transform& replay =
        NodeOf(MakeButton(world, panel, "gameover_replay", "art/ui/button_green.svg", {0.f, -118.f},
                          {280.f, 110.f}, [&popup] { popup.Replay(); }));
    MakeImage(world, replay, "Icon", "art/ui/icon_replay.svg", {-82.f, 4.f}, {60.f, 60.f});
    MakeLabel(world, replay, "Label", "REPLAY", 40.f, {28.f, 4.f}, {170.f, 60.f});
    Transform& leaderboard =
        NodeOf(MakeButton(world, panel, "leaderboard", "art/ui/button_round.svg", {-90.f, -240.f},
                          {116.f, 116.f}, [&popup] { popup.OpenLeaderboard(); }));
    MakeImage(world, leaderboard, "Icon", "art/ui/icon_leaderboard.svg", {0.f, 4.f}, {60.f, 60.f});
    Transform& rate =
        NodeOf(MakeButton(world, panel, "rate", "art/ui/button_round.svg", {90.f, -240.f},
                          {116.f, 116.f}, [&popup] { popup.OpenRating(); }));
    MakeImage(world, rate, "Icon", "art/ui/icon_star.svg", {0.f, 4.f}, {60.f, 60.f}, kGold);

    // The policy link sits under the panel: an invisible hit area with an icon and a caption.
    Transform& policy = NodeOf(MakeButton(world, contentsNode, "policy", nullptr, {0.f, -385.f},
                                          {360.f, 100.f}, [&popup] { popup.OpenPolicy(); }));
    MakeImage(world, policy, "Icon", "art/ui/icon_policy.svg", {-118.f, 0.f}, {40.f, 40.f},
              kSoftLabelColour);
    // Starts with the same constant that the popup writes back once the notice about a missing
    // browser has been shown, so both must stay the one text.
    Engine::Text& policyCaption = MakeLabel(world, policy, "Label", GUIGameOver::kPolicyCaption,
                                            30.f, {20.f, 0.f}, {300.f, 50.f}, kSoftLabelColour);
    policyCaption.SetShrinkToFit(true);  // the notice with the address is longer
    // Without this pointer a failed link is logged but the player gets no notice.
    popup.SetPolicyCaption(&policyCaption);

    // Keyboard and gamepad players see which control Enter presses; the first key picks replay.
    Engine::SelectionHighlight::Build(world, root.GetTransform(), kGold);
    popup.SetDefaultSelection(replay.GetGameObject().GetComponent<Engine::Button>());
    popup.SetCanvas(root.GetComponent<Engine::Canvas>());
    popup.SetContainer(&contents, &group);
    popup.SetShadowImage(&shadow);
    // Both arguments are Text pointers, so the compiler won't notice a swap: the highscore goes
    // first, the counted score second.
    popup.SetTexts(&highscore, &currentScore);
    popup.SetRatingPopup(rating);
    popup.SetPrivacyPolicyUrl(settings.privacyPolicyUrl);
    return popup;
}

GUIRating& BuildRatingPopup(World& world, Transform* parent, const AppSettings& settings,
                            const EndOfGameScreenOptions& options) {
    const ScreenRoot screenRoot = MakeScreenRoot(world, parent, "RatingPopup",
                                                 EndOfGameSortingOrders::kRating, false, options);
    GameObject& root = screenRoot.object;
    auto& shadow = root.AddComponent<Engine::Image>(nullptr, Color::Clear());
    GUIRating& popup = root.AddComponent<GUIRating>();

    Engine::RectTransform& contents =
        MakeStretched(world, screenRoot.safeArea, BasePopup::kContentsName);
    auto& group = contents.GetGameObject().AddComponent<Engine::CanvasGroup>();
    // Centred on the board and as wide as the game-over panel under it.
    Transform& cover =
        BoardCover::MakeNode(world, NodeOf(contents), screenRoot.safeArea, options.boardScreenRect,
                             {584.f, 404.f}, {600.f, 420.f});
    // Nothing hangs below this panel, so it sits at the node's centre and the footprint is just
    // its own size. At 420 high against 870 it can be scaled further than the game-over popup
    // before the layout area limits it.
    Transform& panel = NodeOf(
        MakeImage(world, cover, "Panel", "art/ui/panel_wide.svg", {0.f, 0.f}, {600.f, 420.f}));
    MakeLabel(world, panel, "Title", "ENJOYING TESSEL?", 46.f, {0.f, 140.f}, {560.f, 70.f});
    // Store review guidelines: no star count asked for, nothing promised for a review.
    MakeImage(world, panel, "Star", "art/ui/icon_star.svg", {0.f, 55.f}, {72.f, 72.f}, kGold);
    MakeLabel(world, panel, "Message", "Tell us what you think in a review.", 30.f, {0.f, -20.f},
              {560.f, 50.f}, kSoftLabelColour);
    Transform& later =
        NodeOf(MakeButton(world, panel, "remind_later", "art/ui/button_blue.svg", {-135.f, -128.f},
                          {240.f, 96.f}, [&popup] { popup.RemindLaterPressed(); }));
    MakeLabel(world, later, "Label", "LATER", 36.f, {0.f, 4.f}, {220.f, 56.f});
    // The pair mirrors around the centre: the buttons span -255 to -15 and 15 to 255, leaving 30
    // units between them and 45 to the panel's edges at 300.
    Transform& rateNow =
        NodeOf(MakeButton(world, panel, "rate_now", "art/ui/button_pink.svg", {135.f, -128.f},
                          {240.f, 96.f}, [&popup] { popup.Rate(); }));
    MakeLabel(world, rateNow, "Label", "RATE NOW", 36.f, {0.f, 4.f}, {220.f, 56.f});

    Engine::SelectionHighlight::Build(world, root.GetTransform(), kGold);
    // Makes the rating button, not the later one, the first pick for keyboard and gamepad players.
    popup.SetDefaultSelection(rateNow.GetGameObject().GetComponent<Engine::Button>());
    popup.SetCanvas(root.GetComponent<Engine::Canvas>());
    popup.SetContainer(&contents, &group);
    popup.SetShadowImage(&shadow);
    popup.SetPackageIdentifier(settings.packageIdentifier);
    return popup;
}

// The quit popup's buttons rest at three-quarter size: 140 tall, they stay finger-sized.
constexpr Vec2 kQuitButtonSize{280.f, 140.f};

// Unlike the other screens this one has its canvas enabled from the start and is given no canvas
// to switch. What hides it is the state of its parts: the shadow image disabled, the panel
// inactive and parked aside, the buttons at scale 0. A part added outside the panel would show at
// once unless it is hidden as well.
GUIQuit& BuildQuitPopup(World& world, Transform* parent, const EndOfGameScreenOptions& options) {
    const ScreenRoot screenRoot =
        MakeScreenRoot(world, parent, "QuitPopup", EndOfGameSortingOrders::kQuit, true, options);
    GameObject& root = screenRoot.object;
    GUIQuit& popup = root.AddComponent<GUIQuit>();
    // The shadow covers the whole screen, notch included, under the panel.
    Engine::RectTransform& shadowRect = MakeStretched(world, root.GetTransform(), "Shadow");
    // MakeScreenRoot has already added "SafeArea", so the shadow would come after it and be drawn
    // over the panel. Index 0 moves it behind.
    NodeOf(shadowRect).SetSiblingIndex(0);
    auto& shadow = shadowRect.GetGameObject().AddComponent<Engine::Image>(nullptr, Color::Clear());
    shadow.SetEnabled(false);

    // Placed straight in the safe area, without a "Contents" node or a BoardCover, so it is
    // centred on the safe area and not on the board.
    Engine::Image& panelImage = MakeImage(world, screenRoot.safeArea, "Panel",
                                          "art/ui/panel_wide.svg", {0.f, 0.f}, {600.f, 420.f});
    Transform& panel = NodeOf(panelImage);
    MakeLabel(world, panel, "Title", "QUIT GAME?", 52.f, {0.f, 115.f}, {560.f, 76.f});
    MakeLabel(world, panel, "Message", "Your board is saved for next time.", 28.f, {0.f, 35.f},
              {560.f, 50.f}, kSoftLabelColour);
    std::vector<Engine::RectTransform*> buttons;
    Engine::RectTransform& no =
        MakeButton(world, panel, "quit_no", "art/ui/button_green.svg", {-135.f, -100.f},
                   kQuitButtonSize, [&popup] { popup.Resume(); });
    MakeLabel(world, NodeOf(no), "Label", "NO", 48.f, {0.f, 4.f}, {240.f, 70.f});
    Engine::RectTransform& yes =
        MakeButton(world, panel, "quit_yes", "art/ui/button_pink.svg", {135.f, -100.f},
                   kQuitButtonSize, [&popup] { popup.Quit(); });
    MakeLabel(world, NodeOf(yes), "Label", "YES", 48.f, {0.f, 4.f}, {240.f, 70.f});
    for (Engine::RectTransform* button : {&no, &yes}) {
        // Scale 0 is the state the buttons are opened from, and their labels shrink with them. At
        // three quarters they are 210 by 105 and span -240 to -30 and 30 to 240. At full size they
        // would overlap by 10 units, as -135 + 140 = 5 passes 135 - 140 = -5, so a larger resting
        // scale needs wider spacing.
        NodeOf(*button).SetLocalScale({0.f, 0.f, 0.f});
        buttons.push_back(button);
    }
    Engine::RectTransform* panelRect =
        panelImage.GetGameObject().GetComponent<Engine::RectTransform>();
    // Replaces the centred position given at creation with the parked one. The y stays 0, so the
    // panel has to travel only sideways to reach the centre.
    panelRect->SetAnchoredPosition({GUIQuit::kPanelHiddenX, 0.f});
    panelImage.GetGameObject().SetActive(false);

    Engine::SelectionHighlight::Build(world, root.GetTransform(), kGold);
    popup.SetContainer(panelRect);
    popup.SetShadowImage(&shadow);
    popup.SetButtons(std::move(buttons));
    popup.LoadEaseCurvesFromResources();
    return popup;
}

GUIThanks& BuildThanksScreen(World& world, Transform* parent,
                             const EndOfGameScreenOptions& options) {
    const ScreenRoot screenRoot = MakeScreenRoot(world, parent, "ThanksScreen",
                                                 EndOfGameSortingOrders::kThanks, false, options);
    GameObject& root = screenRoot.object;
    // Sits on the root and not in the safe area, so the backdrop also fills the strips beside a
    // notch while the picture or text stays clear of them.
    root.AddComponent<Engine::Image>(nullptr, kNight);  // covers the game while it quits
    // The picture is optional: if the sprite can't be had, a text label takes its place, so the
    // screen isn't left as a bare backdrop.
    if (Engine::Assets::Sprite("art/ui/thanks.svg") != nullptr) {
        MakeImage(world, screenRoot.safeArea, "Thanks", "art/ui/thanks.svg", {0.f, 0.f},
                  {600.f, 400.f});
    } else {
        MakeLabel(world, screenRoot.safeArea, "Thanks", "THANKS FOR PLAYING", 56.f, {0.f, 0.f},
                  {680.f, 90.f}, kGold);
    }
    GUIThanks& screen = root.AddComponent<GUIThanks>();
    screen.SetCanvas(root.GetComponent<Engine::Canvas>());
    return screen;
}

EndOfGameScreens BuildEndOfGameScreens(World& world, Transform* parent, const AppSettings& settings,
                                       const EndOfGameScreenOptions& options) {
    EndOfGameScreens screens;
    // The rating popup doesn't exist yet, so null goes in and is replaced below. Building follows
    // the sorting orders upwards (30, 35, 40, 50, 55), so under a parent canvas, where the screens
    // draw inline, the order of siblings gives the same stacking.
    screens.gameOver = &BuildGameOverPopup(world, parent, settings, nullptr, options);
    screens.highscore = &BuildHighscoreScreen(world, parent, options);
    screens.rating = &BuildRatingPopup(world, parent, settings, options);
    // Closes the gap left above; without it the rate button would just log an error.
    screens.gameOver->SetRatingPopup(screens.rating);
    screens.quit = &BuildQuitPopup(world, parent, options);
    screens.thanks = &BuildThanksScreen(world, parent, options);
    // The struct holds plain pointers to components in the world, so they are valid only while
    // those objects exist.
    return screens;
}

}  // namespace Tessel
