#pragma once
// Base of the game's popups (pause, game over, rating). The popup's root object carries its own
// canvas, a full-screen dimming image (the shadow) and this component; a direct child named
// "Contents" holds the panel and the buttons, with a RectTransform and a CanvasGroup.
//
// Showing fades the shadow to 0.6 alpha and the contents to full alpha in 0.2 s; hiding fades
// both out in 0.2 s. While hidden the contents are invisible, take no touches and are parked one
// screen width to the left, the shadow is off and the canvas is disabled (after the first hide;
// Configure leaves the canvas as the scene made it).
//
// Call order: the scene builder wires the parts (or leaves them to be found), the game manager
// calls Configure() once at start-up, then Show/Hide any number of times. A Show or Hide while a
// fade runs takes over from it: the older fade stops where it is and its callback is dropped
// uncalled (a caller waiting on it through an Engine::Completion is released), so a popup hidden
// and shown again within a fade stays shown.
//
// Subclasses override Show(), OnShown() and Hide(); an override of one overload hides the other,
// so a subclass writes `using BasePopup::Show;` (and Hide) to keep the callback forms reachable.
// Main thread only.

#include "engine/routine/Callback.h"
#include "engine/tween/TweenHandle.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class Selectable;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace Engine

namespace Tessel {

class BasePopup : public BaseBehaviour {
public:
    // The length of every fade of a popup, in seconds.
    static constexpr float ANIMATION_DURATION = 0.2f;
    // The shadow's alpha while the popup is shown.
    static constexpr float SHADOW_ALPHA = 0.6f;
    // The name of the child that holds the popup's panel and buttons.
    static constexpr const char* kContentsName = "Contents";

    // --- scene settings (optional: Configure finds what is missing) ---------------------------
    // Every part must live on the popup's root object or below it, so it lives as long as this.
    void SetCanvas(Engine::Canvas* canvas) { m_Canvas = canvas; }
    void SetContainer(Engine::RectTransform* rect, Engine::CanvasGroup* group) {
        m_ContainerRectTrans = rect;
        m_ContainerCanvasGroup = group;
    }
    void SetShadowImage(Engine::Image* shadow) { m_ShadowImage = shadow; }
    // The control the keyboard's or gamepad's first key selects while the popup is shown
    // (null: its first control). The arrows, Tab and the d-pad stay inside the popup until it
    // hides (EventSystem::PushNavigationScope).
    void SetDefaultSelection(Engine::Selectable* selectable) { m_DefaultSelection = selectable; }

    // Binds the parts (the "Contents" child, the shadow image and the canvas of the root object
    // when not set) and puts the popup into its hidden state. A missing part is logged as an
    // error and leaves the popup unconfigured; the game carries on.
    virtual void Configure();
    // Fades in; when the contents are fully shown, OnShown() runs, then `onCompleted`.
    virtual void Show();
    virtual void Show(Engine::Callback onCompleted);
    // Hook at the end of the fade-in; nothing here.
    virtual void OnShown();
    // Fades out; when the shadow is gone, OnHided() runs, then `onCompleted`.
    virtual void Hide();
    virtual void Hide(Engine::Callback onCompleted);
    // Returns to the hidden state: canvas off, contents parked and untouchable, shadow off.
    virtual void OnHided();

    bool hasConfigured() const { return m_HasConfigured; }
    // Shown or fading in: the last request was Show.
    bool IsShown() const { return m_IsShown; }
    float screenWidth() const { return m_ScreenWidth; }
    Engine::Canvas* canvas() const { return m_Canvas; }
    Engine::RectTransform* containerRectTrans() const { return m_ContainerRectTrans; }
    Engine::CanvasGroup* containerCanvasGroup() const { return m_ContainerCanvasGroup; }
    Engine::Image* shadowImage() const { return m_ShadowImage; }

protected:
    void Release() override;

private:
    // Every part Show and Hide touch is there; logs the error and answers false otherwise.
    bool HasParts(const char* operation) const;
    void SetContainerInput(bool on);
    void KillFades();

    Engine::Canvas* m_Canvas = nullptr;
    Engine::RectTransform* m_ContainerRectTrans = nullptr;
    Engine::CanvasGroup* m_ContainerCanvasGroup = nullptr;
    Engine::Image* m_ShadowImage = nullptr;
    Engine::Selectable* m_DefaultSelection = nullptr;
    float m_ScreenWidth = 0.f;
    bool m_HasConfigured = false;
    bool m_IsShown = false;
    Engine::TweenHandle m_ShadowFade;
    Engine::TweenHandle m_ContentsFade;
};

}  // namespace Tessel
