#pragma once
// The quit confirmation: the panel slides in from the left on a designer's curve while the
// screen dims, then its buttons pop in one after another with a squash and stretch to
// three-quarter size; hiding pops them out in reverse order and slides the panel away.
//
// Show timeline (seconds from the call; button i in array order, n buttons):
//   0.0          panel anchored x -1000 -> 0 over 0.5 on the out curve; shadow alpha -> 0.7
//                over 0.5
//   i*0.2 + 0.5  button scale -> (0.6, 1.2, 0) over 0.1
//   i*0.2 + 0.6  button scale -> (1, 0.8, 0) over 0.1
//   i*0.2 + 0.7  button scale -> 0.75 over 0.1
//   end          state SHOWING
// Hide timeline (k = 0 for the last button, 1 for the one before it, ...):
//   k*0.2        button scale -> (0.6, 1.2, 0) over 0.1
//   k*0.2 + 0.1  button scale -> (1, 0.8, 0) over 0.1
//   k*0.2 + 0.2  button scale -> 0 over 0.1
//   0.5          panel anchored x -> -1000 over 0.5 on the in curve; shadow alpha -> 0 over 0.5
//   end          shadow off, panel object inactive, state HIDING
// The state keeps its previous value while an animation runs.
//
// The two curves are designer data ("data/quit_popup_curves.json", keyframe arrays under
// "outBack" and "inBack"); an empty curve falls back to the OutBack / InBack ease. Scene
// settings must live on this object or below it. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class Image;
class RectTransform;
}  // namespace Engine

namespace Tessel {

class GUIQuit : public BaseBehaviour {
public:
    enum class State { SHOWING = 0, HIDING = 1 };

    static constexpr const char* CURVES_RESOURCE_PATH = "data/quit_popup_curves.json";
    static constexpr float kPanelHiddenX = -1000.f;
    static constexpr float kShadowAlpha = 0.7f;
    static constexpr float kButtonRestScale = 0.75f;

    // --- scene settings -------------------------------------------------------------------------
    void SetContainer(Engine::RectTransform* panel) { m_ContainerRectTrans = panel; }
    void SetShadowImage(Engine::Image* shadow) { m_ShadowImage = shadow; }
    void SetButtons(std::vector<Engine::RectTransform*> buttons) {
        m_ButtonTransArray = std::move(buttons);
    }
    void SetEaseCurves(Engine::AnimationCurve outBack, Engine::AnimationCurve inBack) {
        m_OutBackEase = std::move(outBack);
        m_InBackEase = std::move(inBack);
    }
    // Reads {"outBack": [keys], "inBack": [keys]} (keys as AnimationCurve::LoadJson reads them;
    // each curve must run from 0 to 1). False, with `error` filled and the curves unchanged, on
    // any fault.
    bool LoadEaseCurves(std::string_view json, std::string* error);
    // CURVES_RESOURCE_PATH; when that cannot be used the built-in curves (the shipped file's
    // keys) are set and the fault is logged at error level.
    void LoadEaseCurvesFromResources();
    static Engine::AnimationCurve BuiltInOutBackCurve();
    static Engine::AnimationCurve BuiltInInBackCurve();

    const Engine::AnimationCurve& outBackEase() const { return m_OutBackEase; }
    const Engine::AnimationCurve& inBackEase() const { return m_InBackEase; }
    // Hidden from construction on.
    State state() const { return m_State; }

    // Starts the show timeline and logs "show_popup_game_quit".
    void Show();
    // Starts the hide timeline.
    void Hide();
    // Button operations: Resume hides and logs "No_Quit"; Quit logs "Yes_Quit" and ends the app.
    void Resume();
    // The panel is up (showing, or sliding in or out).
    bool IsShown() const;
    void Quit();

protected:
    void Release() override;

private:
    bool HasParts(const char* operation) const;

    Engine::RectTransform* m_ContainerRectTrans = nullptr;
    Engine::Image* m_ShadowImage = nullptr;
    std::vector<Engine::RectTransform*> m_ButtonTransArray;
    Engine::AnimationCurve m_OutBackEase;
    Engine::AnimationCurve m_InBackEase;
    State m_State = State::HIDING;
};

}  // namespace Tessel
