// Every screen of the running game on every phone shape it supports, notches and gesture bars
// included: each button and each word drawn inside the safe area, the popups over the whole board,
// board and tray between the menu bar and the strip kept for the banner ad.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"
#include "screens/GUITransition.h"
#include "sdk/ads/TestBanner.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playgames/PlayGamesStandIn.h"
#include "services/LeaderboardManager.h"
#include "tests/support/GameSession.h"
#include "tests/support/ScreenShapes.h"

namespace Tessel {
namespace {

using Engine::Rect;
using Engine::Vec2;
using Testing::GameSession;
using Testing::SessionOptions;

constexpr int kFade = 30;  // a popup's fade or a screen's entrance, with room

// One phone shape. The safe area is given as x, y, width and height: {0, 60, 720, 1180} on a
// 1280-pixel-high screen leaves 60 pixels above it and 1280 - 60 - 1180 = 40 below.
struct Shape {
    const char* name;
    Vec2 screen;
    Rect safeArea;  // pixels, origin top-left, as the platform reports it
};

// Test names and failures name the shape.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

// From 9:16 to 9:21 and a 3:4 tablet, with the insets such phones have.
const Shape kShapes[] = {
    {"9:16 without insets", {720, 1280}, {0, 0, 720, 1280}},
    {"9:16, status bar 60 and gesture bar 40", {720, 1280}, {0, 60, 720, 1180}},
    {"9:20.5, notch 90", {720, 1640}, {0, 90, 720, 1550}},
    {"9:21, notch 64 and gesture bar 32", {720, 1680}, {0, 64, 720, 1584}},
    {"3:4 tablet, camera notch 32", {768, 1024}, {0, 32, 768, 992}},
};

// Grows a rectangle just enough to hold a point. For example, {10, 20, 0, 0} with the point (4,
// 30) becomes {4, 20, 6, 10}. A zero-sized rectangle at a first corner is therefore a valid start
// for collecting the others.
Rect Union(const Rect& a, Vec2 p) {
    const float left = std::min(a.x, p.x), top = std::min(a.y, p.y);
    const float right = std::max(a.x + a.width, p.x), bottom = std::max(a.y + a.height, p.y);
    return {left, top, right - left, bottom - top};
}

// The element's rectangle in screen pixels (origin top-left), every scale above it applied.
Rect ScreenRect(const Engine::UiElement& element) {
    const Rect& r = element.rect;
    const Vec2 first = element.toScreen.Apply({r.x, r.y});
    // Starts as an empty rectangle at the first corner and takes in the other three. Using all
    // four corners gives the right upright bounds even if the transform rotates or flips the
    // element.
    Rect out{first.x, first.y, 0.f, 0.f};
    for (const Vec2 corner :
         {Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}})
        out = Union(out, element.toScreen.Apply(corner));
    return out;
}

// The slack absorbs rounding on each edge: with the default, an outer top of 60 accepts an inner
// top of 59.5 but not 59.4. The unit is that of the rectangles, so callers working in world units
// pass a smaller value.
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// The casts drop fractions, so a failure by less than a pixel can print numbers that look as if
// they fit: a top of 60.9 is shown as 60.
std::string Describe(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
           std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)) + ")";
}

// Every button and every non-empty word the player sees now must lie in the safe area.
void ExpectControlsInside(GameSession& game, const Rect& safe, const char* screen) {
    SCOPED_TRACE(screen);
    int seen = 0;
    Engine::CanvasWalker walker;
    walker.Walk(game.World(), [&](const Engine::UiElement& element) {
        // Elements faded out to almost nothing are skipped, so a popup that is present but
        // transparent does not count as seen.
        if (element.alpha < 0.01f)
            return;
        const auto* button = element.object->GetComponent<Engine::Button>();
        const auto* text = element.object->GetComponent<Engine::Text>();
        // Panels, shades and icons with neither a button nor a text are passed over, since
        // backdrops are meant to reach under the notch. An element with both is checked once.
        const bool control = button != nullptr && button->IsActiveAndEnabled();
        const bool word = text != nullptr && text->IsActiveAndEnabled() && !text->text().empty();
        if (!control && !word)
            return;
        ++seen;
        const Rect rect = ScreenRect(element);
        EXPECT_TRUE(Inside(rect, safe)) << element.object->Name() << " at " << Describe(rect)
                                        << " leaves the safe area " << Describe(safe);
    });
    // Without this, the check would pass on a screen that drew no button or word at all.
    EXPECT_GT(seen, 0) << "nothing drawn";
}

// The drawn rectangle of the element called `name` on the root canvas of `root`.
std::optional<Rect> DrawnRect(GameSession& game, const Engine::Component& root,
                              const std::string& name) {
    // The first match in the walk is kept. Matching the canvas as well as the name tells apart
    // popups that each have a "Panel", so `root` must be a component on the object that carries
    // the canvas. The result is empty if nothing of that name is drawn.
    std::optional<Rect> found;
    Engine::CanvasWalker walker;
    walker.Walk(game.World(), [&](const Engine::UiElement& element) {
        if (!found && element.object->Name() == name &&
            &element.canvas->GetGameObject() == &root.GetGameObject())
            found = ScreenRect(element);
    });
    return found;
}

// The drawn rectangle of `object` (a UI element), wherever it is drawn.
std::optional<Rect> DrawnRectOf(GameSession& game, const Engine::GameObject& object) {
    // The object is matched by address, so neither its name nor its canvas matters.
    std::optional<Rect> found;
    Engine::CanvasWalker walker;
    walker.Walk(game.World(), [&](const Engine::UiElement& element) {
        if (!found && element.object == &object)
            found = ScreenRect(element);
    });
    return found;
}

// Backdrops and shades reach the screen's edges, notch and gesture bar included.
void ExpectCoversScreen(GameSession& game, const Engine::Component& image, const char* what) {
    const std::optional<Rect> drawn = DrawnRectOf(game, image.GetGameObject());
    ASSERT_TRUE(drawn.has_value()) << what << " is not drawn";
    const Vec2 screen = Engine::Camera::Main(game.World())->ScreenSize();
    // The arguments are turned round on purpose: the screen is the inner rectangle and the image
    // the outer one, so an image may overhang the screen but not fall short of it.
    EXPECT_TRUE(Inside(Rect{0.f, 0.f, screen.x, screen.y}, *drawn))
        << what << " at " << Describe(*drawn) << " leaves part of the screen uncovered";
}

// The board's frame on screen.
Rect BoardFrame(GameSession& game) {
    const Engine::Transform& board = game.GameBoard().GetTransform();
    const Engine::Transform* frame = board.Find("Frame");
    EXPECT_NE(frame, nullptr);
    const auto* renderer = frame->GetGameObject().GetComponent<Engine::SpriteRenderer>();
    // The sprite's size is before scaling, so it is multiplied by the frame's full scale below.
    // Half of that on each side of the centre gives two opposite corners.
    const Vec2 size = renderer->sprite()->WorldSize();
    const Vec2 scale = frame->LossyScale();
    const Vec2 centre = frame->Position().XY();
    const Engine::Camera& camera = *Engine::Camera::Main(game.World());
    const Vec2 a = camera.WorldToScreen(centre - Vec2{size.x * scale.x, size.y * scale.y} * 0.5f);
    const Vec2 b = camera.WorldToScreen(centre + Vec2{size.x * scale.x, size.y * scale.y} * 0.5f);
    // World y points up and screen y points down, so the world's lower corner has the larger y on
    // screen. Union puts the two corners in order whichever way they fall.
    return Union(Rect{a.x, a.y, 0.f, 0.f}, b);
}

// The popup's panel (less its art's transparent 8-unit rim, scaled with it) covers the board.
void ExpectPanelCoversBoard(GameSession& game, const Engine::Component& popup, const char* what) {
    SCOPED_TRACE(what);
    const std::optional<Rect> panel = DrawnRect(game, popup, "Panel");
    ASSERT_TRUE(panel.has_value());
    // The panel is 600 units wide, so its drawn width gives the scale: drawn 540 pixels wide, the
    // rim is 8 * 540 / 600 = 7.2 pixels. The same rim is then taken off all four sides.
    const float rim = 8.f * panel->width / 600.f;
    const Rect visible{panel->x + rim, panel->y + rim, panel->width - 2 * rim,
                       panel->height - 2 * rim};
    const Rect board = BoardFrame(game);
    EXPECT_LE(visible.x, board.x) << Describe(visible) << " over " << Describe(board);
    EXPECT_GE(visible.x + visible.width, board.x + board.width)
        << Describe(visible) << " over " << Describe(board);
    // Centred on the board, so no row peeks out on one side only.
    EXPECT_NEAR(visible.x + visible.width * 0.5f, board.x + board.width * 0.5f, 1.f);
}

// Keeps a borrowed service installed for the length of a scope and puts null back at the end, so
// the installed pointer does not outlast the service.
struct InstalledPlayGames {
    explicit InstalledPlayGames(Sdk::PlayGames& service) { Sdk::PlayGames::Install(&service); }
    ~InstalledPlayGames() { Sdk::PlayGames::Install(nullptr); }
};

// Holds no session of its own: each test builds one in its body, because the screen's shape must
// be in the options before the session is constructed.
class SafeAreaLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(SafeAreaLayout, EveryScreenKeepsItsControlsInTheSafeAreaAndItsPopupsOverTheBoard) {
    const Shape shape = GetParam();
    Sdk::PlayGamesStandIn playGames;  // outlives the game's world
    InstalledPlayGames installed(playGames);
    SessionOptions options;
    options.backend.screenSize = shape.screen;
    options.backend.safeArea = shape.safeArea;
    GameSession game(options);
    // The game renders 720 pixels wide; the platform reports the safe area in those pixels.
    game.RunFrames(1);
    // The safe area has to be brought to the scale of the drawn rectangles. On the 768-pixel
    // tablet the factor is 720 / 768 = 0.9375, so its 32-pixel notch becomes 30; on the 720-pixel
    // phones it is 1.
    const float toRender = Engine::Camera::Main(game.World())->ScreenSize().x / shape.screen.x;
    const Rect safe{shape.safeArea.x * toRender, shape.safeArea.y * toRender,
                    shape.safeArea.width * toRender, shape.safeArea.height * toRender};

    // The loading screen has to be checked now, because StartPlaying below moves the game on to
    // play.
    game.RunFrames(2);
    ExpectControlsInside(game, safe, "loading");
    ExpectCoversScreen(game, *game.World().FindComponent<GUILoading>(), "the loading screen");

    ASSERT_TRUE(game.StartPlaying());
    game.RunFrames(kFade);
    ExpectControlsInside(game, safe, "play");
    {
        SCOPED_TRACE("the backdrop still covers the view where the camera slid or zoomed");
        const Engine::Camera& camera = *Engine::Camera::Main(game.World());
        const Engine::GameObject* backdrop = game.World().FindObject("Background");
        ASSERT_NE(backdrop, nullptr);
        const auto* renderer = backdrop->GetComponent<Engine::SpriteRenderer>();
        const Vec2 size = renderer->sprite()->WorldSize();
        const Vec2 scale = backdrop->GetTransform().LossyScale();
        const Vec2 centre = backdrop->GetTransform().Position().XY();
        // Art and view are both in world units here, so no conversion to the screen is needed and
        // the slack is 0.01 of a unit instead of half a pixel.
        const Rect art{centre.x - size.x * scale.x * 0.5f, centre.y - size.y * scale.y * 0.5f,
                       size.x * scale.x, size.y * scale.y};
        EXPECT_TRUE(Inside(camera.ViewRect(), art, 0.01f))
            << "view " << Describe(camera.ViewRect()) << " art " << Describe(art);
    }
    {
        SCOPED_TRACE("board and tray between the menu bar and the banner's strip");
        GameManager& manager = game.Game();
        const std::optional<Rect> bar = DrawnRect(game, *manager.header()->canvas(), "Bar");
        ASSERT_TRUE(bar.has_value());
        EXPECT_NEAR(bar->y, safe.y, 0.5f) << "the bar sits at the safe top";
        const Rect board = BoardFrame(game);
        // Screen y grows downwards, so the board is clear of the bar when its top is at or beyond
        // the bar's bottom edge.
        EXPECT_GE(board.y, bar->y + bar->height) << "the bar covers the board's top";
        // Taken from the scaled safe area, so it can be compared directly with what WorldToScreen
        // returns.
        const float stripTop = Sdk::TestBanner::StripRect(safe).y;
        const Engine::Camera& camera = *Engine::Camera::Main(game.World());
        for (int slot = 0; slot < 3; ++slot) {
            const Block* block = game.Spawner().GetBlock(slot);
            // A tray slot may hold no block, and then there is nothing to measure.
            if (block == nullptr)
                continue;
            for (const Engine::Transform* cell : block->elements()) {
                const Engine::Transform& node = *cell;
                // The node's position is the cell's centre and a cell is one unit high before
                // scaling, so half its scale reaches its lower edge: at a scale of 0.6 that is 0.3
                // below the centre.
                const float half = node.LossyScale().y * 0.5f;
                // Subtracting in world space moves down, which gives the larger y on screen. That
                // is why the lowest point must not exceed the strip's top.
                const Vec2 lowest = camera.WorldToScreen(node.Position().XY() - Vec2{0.f, half});
                EXPECT_LE(lowest.y, stripTop) << "slot " << slot << " reaches under the banner";
            }
        }
        // The tallest piece (five cells) in the tray, laid on the middle slot, fits as well.
        game.SetSlot(1, "Block_5", BlockAngle::ANGLE_90);
        // The dealt pieces may not include the longest one, so it is placed by hand and measured
        // the same way.
        for (const Engine::Transform* cell : game.Spawner().GetBlock(1)->elements()) {
            const Engine::Transform& node = *cell;
            const float half = node.LossyScale().y * 0.5f;
            const Vec2 lowest = camera.WorldToScreen(node.Position().XY() - Vec2{0.f, half});
            EXPECT_LE(lowest.y, stripTop) << "a five-cell piece reaches under the banner";
        }
    }

    GameManager& manager = game.Game();
    game.Tap("pause");
    // Popups are measured only after their fade has had time to finish, so the rectangles are
    // those the player ends up with.
    game.RunFrames(kFade);
    ExpectControlsInside(game, safe, "pause popup");
    ExpectPanelCoversBoard(game, *manager.pausePopup(), "pause popup");
    ExpectCoversScreen(game, *manager.pausePopup()->shadowImage(), "the pause popup's shadow");
    game.Tap("resume");
    // Lets the pause popup go before the board is set up, so that the losing drop is played in the
    // running game.
    game.RunFrames(kFade);

    // A lost game. The first loss is a record, so the celebration comes before the game-over
    // popup.
    game.SetUpOneDropFromLosing();
    game.MakeTheLosingDrop();
    // The phase is awaited before counting frames, so the 60 frames below start from the
    // celebration and not from the drop.
    ASSERT_TRUE(game.RunUntil([&] { return manager.Phase() == FlowPhase::Celebrating; }));
    game.RunFrames(60);  // the cup is up
    ExpectControlsInside(game, safe, "highscore celebration");
    ASSERT_TRUE(game.RunUntil([&] { return manager.Phase() == FlowPhase::GameOver; }));
    game.RunFrames(kFade * 4);  // the fade, then the score's count
    ExpectControlsInside(game, safe, "game-over popup");
    ExpectPanelCoversBoard(game, *manager.guiGameOver(), "game-over popup");

    game.Tap("rate");
    game.RunFrames(kFade);
    // The walk covers the whole world, so whatever the game-over popup still shows underneath is
    // checked along with the rating popup.
    ExpectControlsInside(game, safe, "rating popup over the game over");
    ExpectPanelCoversBoard(game, *manager.rating(), "rating popup");
    game.Tap("remind_later");
    // The rating popup must be gone before the next tap, which is meant for a button on the
    // game-over popup below it.
    game.RunFrames(kFade);

    game.Tap("leaderboard");
    ASSERT_TRUE(game.RunUntil([&] { return playGames.Screen() != nullptr; }, 30));
    game.RunFrames(kFade);
    ExpectControlsInside(game, safe, "leaderboard");
    game.Tap(Sdk::LeaderboardScreen::kCloseButtonName);
    game.RunFrames(kFade);

    GUIQuit& quit = *game.World().FindComponent<GUIQuit>();
    // Shown directly, so the check does not depend on which key or screen would lead to it.
    quit.Show();
    game.RunFrames(kFade * 2);
    ExpectControlsInside(game, safe, "quit popup");
    quit.Hide();
    // Time for the quit popup to fade out, so that it does not mix with the checks that follow.
    game.RunFrames(kFade * 2);

    GUITransition& transition = *game.World().FindComponent<GUITransition>();
    transition.Show(nullptr);
    game.RunFrames(kFade);
    // Only the shade's cover matters here, so no controls are checked.
    ExpectCoversScreen(game, *transition.shadowImage(), "the transition's shade");
    transition.Hide(nullptr);
    game.RunFrames(kFade);

    // Comes last because nothing afterwards needs the game-over state or closes this screen.
    game.World().FindComponent<GUIThanks>()->Show();
    game.RunFrames(3);
    ExpectControlsInside(game, safe, "thanks screen");
}

// Runs the framework's own scene on a bare application, without a game session. The resource root
// and the backend are declared before the application, so they are still there while it is being
// destroyed.
TEST_P(SafeAreaLayout, TheScreenFrameworksSceneKeepsItsMenuInTheSafeArea) {
    const Shape shape = GetParam();
    Testing::ScopedResourceRoot resources;
    Engine::HeadlessBackend::Options backendOptions;
    backendOptions.screenSize = shape.screen;
    backendOptions.safeArea = shape.safeArea;
    Engine::HeadlessBackend backend(backendOptions);
    Engine::Application app(backend, Engine::Application::Options{});
    RegisterScenes(app.GetWorld());
    app.GetWorld().LoadScene("Home");
    // A few frames for the scene to load and lay itself out before its buttons are measured.
    for (int i = 0; i < 10; ++i)
        app.RunFrame();
    int buttons = 0;
    Engine::CanvasWalker walker;
    walker.Walk(app.GetWorld(), [&](const Engine::UiElement& element) {
        const auto* button = element.object->GetComponent<Engine::Button>();
        // Buttons that are disabled or faded out are neither checked nor counted, so the total
        // below is of buttons the player can use.
        if (button == nullptr || !button->IsActiveAndEnabled() || element.alpha < 0.01f)
            return;
        ++buttons;
        const Rect rect = ScreenRect(element);
        // Compared with the shape's own pixels, with no render scale applied, unlike in the game's
        // test above.
        EXPECT_TRUE(Inside(rect, shape.safeArea))
            << element.object->Name() << " at " << Describe(rect) << " leaves the safe area";
    });
    // A lower bound, so that a scene that failed to load or lost much of its menu does not pass
    // for want of buttons to check.
    EXPECT_GE(buttons, 10) << "the menu's buttons";
}

// Runs both tests above on each of the five shapes, ten runs in all. A name generator is passed
// because test names may hold only letters, digits and underscores, while the shapes' names
// contain spaces, colons and commas.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, SafeAreaLayout, ::testing::ValuesIn(kShapes),
                         Testing::ShapeTestName<Shape>);

}  // namespace
}  // namespace Tessel
