#pragma once
// Builds the "Home" scene, where designers see the screen framework at work and its
// end-to-end test runs: a menu (the default screen) that opens a screen of each class — a
// message Popup, an AnimatorScreen played from resources/data/home_animator.json, a
// TweenedScreen and a sliding SimpleTweenScreen — and queues the framework popups Alpha, Beta
// and Gamma (GUIBasePopup, slides from resources/data/popup_slide_*.json) with each
// PopupAction. Each popup's own buttons queue the next one (Alpha > Beta > Gamma > Alpha), so
// every action can be seen against a popup that is showing.
//
// Played with the mouse, the keyboard (arrows or Tab to move, Enter to press, Escape to go
// back) or a gamepad (d-pad or stick, A, B). Buttons carry names for `press` in scripts:
// menu_message, menu_copy, menu_animator, menu_tweened, menu_slide, menu_normal,
// menu_right_next, menu_force, menu_force_over, menu_quit; message_ok, animated_back,
// tweened_back, slide_back; alpha_normal ... gamma_close.

namespace Engine {
class World;
}

namespace Tessel {

inline constexpr const char* kHomeSceneName = "Home";

void BuildHomeScene(Engine::World& world);

}  // namespace Tessel
