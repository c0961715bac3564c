#pragma once
// The UI input dispatcher: once per frame (in its Update) it turns this frame's touches into
// button presses and clicks. A finger that comes down presses the button owning the topmost
// raycast target under it, if that button and every CanvasGroup above it are interactable; when
// the finger lifts over the same button, the button is clicked; sliding off, a cancelled touch
// or any other ending releases it without a click. Each finger presses on its own.
//
// "Topmost" is what is drawn on top (CanvasWalker.h), so a full-screen image over the screen
// (a popup's shadow) stops touches from reaching the buttons beneath it.
//
// Switched off (SetEnabled(false)) no button reacts, and buttons held at that moment are let
// go without a click; a finger that came down while it was off clicks nothing when it lifts.
// At most one per world.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasWalker.h"

namespace Engine {

class World;
class Button;
class Graphic;

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;

    // The world's dispatcher, or null when it has none.
    static EventSystem* Current(const World& world);

    // Also releases held buttons when switching off. (Switching off through Component's
    // SetEnabled works too; held buttons are then released at the next Update.)
    void SetEnabled(bool enabled);
    bool IsEnabledForInput() const { return Enabled(); }

    // The topmost raycast target under a render-pixel point, or null. `interactable`, if given,
    // tells whether the CanvasGroups above it let it react.
    Graphic* Raycast(Vec2 screenPoint, bool* interactable = nullptr);
    // The button a press at the point would press, or null.
    Button* ButtonAt(Vec2 screenPoint);
    bool IsPointerOverUi(Vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    // The button a finger is holding, or null.
    Button* PressedButton(int fingerId) const;

    // Called by a button that is being destroyed.
    void Forget(const Button& button);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override { ReleaseAll(); }

private:
    struct Press {
        int fingerId = -1;  // -1: free
        Button* button = nullptr;
    };
    void HandleTouch(const Touch& touch);
    void ReleaseAll();
    Press* FindPress(int fingerId);

    CanvasWalker m_Walker;
    std::array<Press, Input::kMaxTouches> m_Presses{};
    uint64_t m_LastFrame = 0;
};

}  // namespace Engine
