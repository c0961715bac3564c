#pragma once
// Builds the screens that close a game and the prompts around leaving the app: the highscore
// celebration, the game-over popup, the rating prompt, the quit popup and the thanks screen.
// Each screen gets its own root canvas (scaled from a 720 x 1280 design, following the width)
// with its objects, art, labels and buttons, and its component wired to them. Everything but the
// dimming shadows and the thanks screen's backdrop sits in the canvas's stretched "SafeArea"
// child, so screen adaptation can keep it clear of notches; the popups' "Contents" therefore
// sits inside "SafeArea", and the builder hands every part to its popup so Configure looks
// nothing up.
//
// Buttons the automation driver presses carry these object names: "gameover_replay",
// "leaderboard", "rate", "policy" (game over), "remind_later", "rate_now" (rating), "quit_no",
// "quit_yes" (quit).
//
// State after building: every screen hidden. The game-over and rating popups still need
// Configure() (the game manager calls it at start-up, before the first Show); the quit popup has
// its curves loaded and is ready; the highscore and thanks screens need nothing more.

#include <functional>

#include "engine/core/Math.h"
#include "screens/AppSettings.h"
#include "screens/BoardCover.h"

namespace Engine {
class GameObject;
class Transform;
class World;
}  // namespace Engine

namespace Tessel {

class GUIGameOver;
class GUIHighscore;
class GUIQuit;
class GUIRating;
class GUIThanks;

// Canvas sorting orders, between the pause popup (20) and the loading screen (60): the
// celebration and the rating prompt above the game-over popup, the quit popup and the thanks
// screen above those. The full-screen transition (100) covers them all.
struct EndOfGameSortingOrders {
    static constexpr int kGameOver = 30;
    static constexpr int kHighscore = 35;
    static constexpr int kRating = 40;
    static constexpr int kQuit = 50;
    static constexpr int kThanks = 55;
};

struct EndOfGameScreenOptions {
    // The layout's design resolution, in canvas units.
    Engine::Vec2 referenceResolution{720.f, 1280.f};
    // Called once for each root canvas object right after it and its "SafeArea" child are made
    // (it carries RectTransform, Canvas and CanvasScaler): the place to add screen adaptation.
    std::function<void(Engine::GameObject& canvasObject)> onCanvasBuilt;
    // Where the board is on screen: the game-over and rating panels are kept over it
    // (BoardCover). Unset, they stay centred in the safe area.
    BoardScreenRect boardScreenRect;
};

struct EndOfGameScreens {
    GUIHighscore* highscore = nullptr;
    GUIGameOver* gameOver = nullptr;
    GUIRating* rating = nullptr;
    GUIQuit* quit = nullptr;
    GUIThanks* thanks = nullptr;
};

// Every screen of the set, the game-over popup's rate button wired to the rating popup.
// `parent` (may be null) is the node the screens' objects go under; with a null parent each
// screen is a root canvas drawn by its sorting order, under a parent that has a canvas it draws
// inline in that canvas's order.
EndOfGameScreens BuildEndOfGameScreens(Engine::World& world, Engine::Transform* parent,
                                       const AppSettings& settings,
                                       const EndOfGameScreenOptions& options = {});

// The screens one by one. `rating` may be null (the rate button then logs an error).
GUIHighscore& BuildHighscoreScreen(Engine::World& world, Engine::Transform* parent,
                                   const EndOfGameScreenOptions& options = {});
GUIGameOver& BuildGameOverPopup(Engine::World& world, Engine::Transform* parent,
                                const AppSettings& settings, GUIRating* rating,
                                const EndOfGameScreenOptions& options = {});
GUIRating& BuildRatingPopup(Engine::World& world, Engine::Transform* parent,
                            const AppSettings& settings,
                            const EndOfGameScreenOptions& options = {});
GUIQuit& BuildQuitPopup(Engine::World& world, Engine::Transform* parent,
                        const EndOfGameScreenOptions& options = {});
GUIThanks& BuildThanksScreen(Engine::World& world, Engine::Transform* parent,
                             const EndOfGameScreenOptions& options = {});

}  // namespace Tessel
