#pragma once
// The base of every screen a ScreenManager drives: a component on the screen's object, which is
// a child of the manager's object. The manager activates and deactivates screens; a screen
// animates in and out through the virtual hooks below and tells the manager when it is done by
// calling OnAnimationInEnd / OnAnimationOutEnd (the base hooks call them at once). While a
// screen animates its CanvasGroup takes no input; when it settles, input comes back and the UI
// selection goes to the control remembered for it, else its default selection, else its first
// enabled control, so keyboard and gamepad players always have something selected.
//
// Life of a screen: inactive and invisible after Initialize -> (activation) visible,
// transitioning in, input off -> (in-animation end) input on, selection restored -> (covered by
// a screen with hideCurrent false) visible, input off -> (uncovered) input on again ->
// (deactivation with hide) transitioning out, input off -> (out-animation end) inactive; a
// clone hidden with destroy is destroyed.
//
// Screens are compared by layerPriority (CompareTo), the sort key of the manager's stack.
// Routines of a screen run even while its object is inactive and stop when it is destroyed.

#include <functional>

#include "engine/core/Component.h"
#include "engine/pool/Prefab.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"
#include "screens/framework/LayerPriority.h"
#include "screens/framework/ScreenEvent.h"

namespace Engine {
class CanvasGroup;
class GameObject;
}  // namespace Engine

namespace ScreenMgr {

class ScreenManager;

class BaseScreen : public Engine::Component {
public:
    BaseScreen();

    // --- fields, in the order the framework knows them ---------------------------------------
    // Unique among all screens of every class (the first screen made gets 1).
    int ID;
    // Scene setting: the control the back key selects, then presses.
    Engine::Selectable* cancelSelection = nullptr;
    // When this screen becomes current, the screen below is hidden (true) or only stops taking
    // input (false).
    bool hideCurrent = true;
    // When this screen is killed it stays drawn above the next current screen while it is
    // still animating out.
    bool keepOnTopWhenHiding = true;
    LayerPriority layerPriority = LayerPriority::Normal;
    // Scene setting: selected when the screen settles and nothing else was remembered.
    Engine::Selectable* defaultSelection = nullptr;
    // Set at the first activation; deactivation requests before that are ignored.
    bool isInit = false;
    // Raised when the screen starts showing, and when its hide animation has ended.
    ScreenEvent onShow;
    ScreenEvent onHide;
    // The UI selection remembered when the screen lost focus.
    Engine::SelectableRef selectedObject;
    // Run when the out-animation has ended; the popup queue hooks it.
    std::function<void()> onAnimationOutEnd;
    // A clone made by ScreenManager::ShowPopup, destroyed once hidden with destroy.
    bool isDuplicate = false;
    bool canBeDestroyed = false;
    bool isTransitioningIn = false;
    bool isTransitioningOut = false;
    bool isVisible = false;
    ScreenManager* screenManager = nullptr;
    // The first CanvasGroup on the screen's object or below it: its input switch decides
    // whether the screen's controls react.
    Engine::CanvasGroup* canvasGroup = nullptr;

    // --- the builder of the screen's object, for ShowPopup's clones --------------------------
    // Scene setting: a prefab whose build makes this screen's whole object again (its root
    // carries the screen component). A screen without one cannot be shown with ShowPopup.
    const Engine::Prefab* screenTemplate = nullptr;

    // --- hooks -------------------------------------------------------------------------------
    // OnAnimationIn runs with isTransitioningOut still set when the screen is shown again
    // before its out-animation ended: an override stops its out-animation and starts from
    // where that left the screen. OnAnimationInEnd and OnAnimationOutEnd do nothing unless
    // that transition is running, so the late end of a cut-short animation changes nothing.
    virtual int CompareTo(const BaseScreen* other) const;
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnAnimationIn();
    virtual void OnAnimationOut();
    virtual void OnAnimationInEnd();
    virtual void OnAnimationOutEnd();

    // --- called by the manager ---------------------------------------------------------------
    // Binds the screen to its manager and leaves it inactive and invisible, input off; gives
    // every CancelTrigger below it the cancel action when cancelSelection is set.
    void Initialize(ScreenManager* scrnMgr, bool isCopy);
    void OnActivated();
    void OnDeactivated(bool hide, bool destroy);

    void ConfigureEnd(std::function<void()> action) { onAnimationOutEnd = std::move(action); }
    void RemoveEvents() { onAnimationOutEnd = nullptr; }

    // The object is active and an in- or out-animation is running.
    bool IsTransitioning() const;

    // With the manager's instantCancelButton off and `go` not selected, selects it; otherwise
    // presses it with `e`.
    void SelectOrInvokeButton(Engine::Selectable* go, const Engine::UiEvent& e);
    // The first selectable below `go` (inactive ones searched too) that is active and
    // interactable; null when there is none.
    static Engine::Selectable* FindFirstEnabledSelectable(Engine::GameObject& go);
    // Makes `go` the UI selection, unless the UI's input is not its standard handler (then the
    // selection is cleared again).
    void SetSelected(Engine::Selectable* go);
    // "BaseScreen: <b>text</b>" on the debug log.
    static void Debug(const std::string& text);

protected:
    // Tells the manager to forget the screen; subclasses that override call it.
    void OnDestroy() override;
    // Input on or off; on also selects (see the class comment).
    void InteractionsEnabled(bool enabled);

private:
    Engine::Routine DoInteractions(bool enabled);
    Engine::Routine DoSelect();
};

}  // namespace ScreenMgr
