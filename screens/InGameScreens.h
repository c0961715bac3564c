#pragma once
// Builds the screens around play — loading screen, menu bar, pause popup and the full-screen
// transition — each on its own root canvas designed at 720 x 1280 (scaled to the screen's
// width), with the art under resources/art/ui/ and every word a Text label. Buttons are wired to
// their components and their objects carry the names the automation driver presses: "pause"
// (menu bar), "resume", "replay", "sound", "music" (pause popup).
//
// The game's components are returned; the caller gives them to the game manager, which
// configures and drives them (they start as a scene would leave them: loading screen and menu
// bar shown, pause popup canvas off, transition shade off).
//
// Call from a scene builder, in the world being built; the world needs an EventSystem for the
// buttons to take touches. Parts live as long as their objects; nothing here is kept.

#include <functional>

#include "engine/core/Math.h"
#include "screens/BoardCover.h"

namespace Engine {
class GameObject;
class Transform;
class World;
}  // namespace Engine

namespace Tessel {

class GUILoading;
class GUIMenu;
class GUIPausePopup;
class GUITransition;

// Draw order of the game's root canvases, higher on top. The end-of-game screens slot in
// between the pause popup and the loading screen.
struct ScreenSortingOrders {
    static constexpr int MENU = 10;
    static constexpr int PAUSE_POPUP = 20;
    static constexpr int LOADING = 60;
    static constexpr int TRANSITION = 100;
};

struct InGameScreenOptions {
    // The layout's design resolution, in canvas units.
    Engine::Vec2 referenceResolution{720.f, 1280.f};
    // Called once for each root canvas object right after it is made (it carries RectTransform,
    // Canvas and CanvasScaler; the menu bar, loading screen and pause popup also a stretched
    // "SafeArea" child holding everything that must stay clear of notches). The place to add
    // screen adaptation.
    std::function<void(Engine::GameObject& canvasObject)> onCanvasBuilt;
    // Where the board is on screen: the pause panel is kept over it (BoardCover). Unset, the
    // panel stays centred in the safe area.
    BoardScreenRect boardScreenRect;
};

struct InGameScreens {
    GUILoading* loading = nullptr;
    GUIMenu* menu = nullptr;
    GUIPausePopup* pausePopup = nullptr;
    GUITransition* transition = nullptr;
};

// Each builder makes one screen under `parent` (null: a scene root).
GUILoading& BuildLoadingScreen(Engine::World& world, Engine::Transform* parent,
                               const InGameScreenOptions& options = {});
// The bar's pause button shows `pausePopup` (may be null and set later with SetPausePopup).
GUIMenu& BuildMenuBar(Engine::World& world, Engine::Transform* parent, GUIPausePopup* pausePopup,
                      const InGameScreenOptions& options = {});
GUIPausePopup& BuildPausePopup(Engine::World& world, Engine::Transform* parent,
                               const InGameScreenOptions& options = {});
GUITransition& BuildTransition(Engine::World& world, Engine::Transform* parent,
                               const InGameScreenOptions& options = {});

// All four, the menu bar's pause button wired to the pause popup.
InGameScreens BuildInGameScreens(Engine::World& world, Engine::Transform* uiRoot,
                                 const InGameScreenOptions& options = {});

}  // namespace Tessel
