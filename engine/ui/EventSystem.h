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
// Keyboard and gamepad: the event system also keeps the UI selection (Selectable.h). A
// navigation key (Input.h) moves it: Up/Down/Left/Right to the nearest interactable selectable
// on screen in that direction, Next/Previous through them in draw order (wrapping). With
// nothing selected a navigation key does nothing: a scene that wants keyboard play selects a
// control first (the screen framework does), so scenes without one keep their input as it
// was. Submit presses the
// selected control; the back key sends the cancel action to every CancelHandler on its object.
// Only controls that are drawn, active and interactable can be reached.
//
// Input handler: by default the event system's own standard handler (touches, navigation,
// submit, cancel) turns input into UI events. A replacement (a custom scheme, a replay driver)
// can take over with SetInputHandler; code that keeps a keyboard selection alive checks
// UsesStandardInputHandler first.
//
// At most one per world.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class World;
class Button;
class EventSystem;
class Graphic;
class Selectable;
struct UiEvent;

// Turns a frame's input into UI events in place of the standard handler.
class UiInputHandler {
public:
    virtual void Process(EventSystem& eventSystem) = 0;

protected:
    ~UiInputHandler() = default;
};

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

    // --- selection -------------------------------------------------------------------------
    // The selected control, or null (also once it has been destroyed).
    Selectable* currentSelected() const;
    // Selects `selectable` (null clears the selection), tinting it and untinting the last one.
    void SetSelected(Selectable* selectable);
    // Enter / A on the selection, and the cancel action; the standard handler calls them.
    void SubmitSelected();
    void CancelSelected();
    // Moves the selection as the key says; see the class comment.
    void Navigate(NavigationKey key);

    // --- dialogs ---------------------------------------------------------------------------
    // While a dialog is shown the keys and the gamepad stay inside it: navigation only reaches
    // the controls under `root`, and with nothing selected the first navigation key or Enter
    // selects `first` (null: the first control in draw order) instead of doing nothing, so a
    // touch player never sees a selection but a keyboard player gets one at once. Scopes stack;
    // the newest applies. `root` must stay alive until PopNavigationScope(root).
    void PushNavigationScope(const Transform& root, Selectable* first);
    // Takes the scope of `root` off wherever it is in the stack (nothing if it is not there)
    // and clears a selection under it.
    void PopNavigationScope(const Transform& root);

    // --- input handler ---------------------------------------------------------------------
    // Null restores the standard handler. The handler must outlive its use here.
    void SetInputHandler(UiInputHandler* handler) { m_Handler = handler; }
    bool UsesStandardInputHandler() const { return m_Handler == nullptr; }
    // What the standard handler does each frame; a replacement may call it too.
    void ProcessStandardInput();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override { ReleaseAll(); }

private:
    struct Press {
        int fingerId = -1;  // -1: free
        Button* button = nullptr;
    };
    struct Candidate {
        Selectable* selectable = nullptr;
        Vec2 centre;  // render pixels, y down
    };
    void HandleTouch(const Touch& touch);
    void ReleaseAll();
    Press* FindPress(int fingerId);
    // Fills m_Candidates with the reachable selectables, in draw order.
    void CollectCandidates();

    struct Scope {
        const Transform* root;
        Selectable* first;  // checked against its serial before each use
        uint64_t firstSerial;
    };
    // With nothing selected inside the newest scope: selects its first control; true when a
    // scope took the key that way.
    bool SelectScopeStart();
    const Scope* CurrentScope() const { return m_Scopes.empty() ? nullptr : &m_Scopes.back(); }

    CanvasWalker m_Walker;
    std::vector<Candidate> m_Candidates;
    std::vector<Scope> m_Scopes;
    UiInputHandler* m_Handler = nullptr;
    Selectable* m_Selected = nullptr;  // checked against its serial before each use
    uint64_t m_SelectedSerial = 0;
    std::array<Press, Input::kMaxTouches> m_Presses{};
    uint64_t m_LastFrame = 0;
};

}  // namespace Engine
