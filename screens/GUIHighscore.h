#pragma once
// The new-highscore celebration: a cup group that fades and pops in with its title, a highlight
// turning behind it, and 1.8 s after the start everything pops out again and the canvas turns
// off. The game manager shows it in the lose routine when the final score equals the highscore
// and waits for its completion callback before showing the game-over popup.
//
// Timeline of Show (seconds from the call):
//   0.0  cup group alpha -> 1 over 0.2; cup container scale 0.6 -> 1 over 0.4, OutBack
//   0.2  title scale 0.8 -> 1 over 0.3, OutBack
//   1.5  cup container scale -> 0 over 0.3, InBack; cup group alpha -> 0 over 0.2
//   1.8  end: canvas off, every "highscore_highlight_rotate" tween stopped, onCompleted
// The highlight turns clockwise, one turn per 10 s, from the moment Show is called.
//
// Scene settings: every rectangle and the group must sit on this component's object or below
// it, so they live as long as it does. Main thread only.

#include "engine/core/Component.h"
#include "engine/routine/Callback.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Tessel {

class GUIHighscore : public Engine::Component {
public:
    static constexpr const char* kHighlightRotateId = "highscore_highlight_rotate";
    static constexpr float kHighlightTurnSeconds = 10.f;
    static constexpr float kTimelineSeconds = 1.8f;

    struct Parts {
        Engine::RectTransform* cupContainer = nullptr;
        Engine::CanvasGroup* cupContainerGroup = nullptr;
        Engine::RectTransform* highlight = nullptr;
        Engine::RectTransform* cup = nullptr;
        Engine::RectTransform* title = nullptr;
        Engine::Canvas* canvas = nullptr;  // null: the canvas on this object
    };
    void SetParts(const Parts& parts);

    // Plays the celebration; `onCompleted` is called exactly once when the timeline ends (never
    // if this object is destroyed first). A second Show while one runs starts a second timeline;
    // the first one to end stops the shared highlight rotation. Without its parts it logs an
    // error and calls `onCompleted` at once.
    void Show(Engine::Callback onCompleted = nullptr);
    // Stops the celebration where it is and turns the canvas off. The stopped timeline drops its
    // callback uncalled (a caller waiting through an Engine::Completion is released).
    void Hide();

    Engine::Canvas* canvas() const { return m_Canvas; }

protected:
    void OnDestroy() override;

private:
    Engine::RectTransform* m_CupContainerRectTrans = nullptr;
    Engine::CanvasGroup* m_CupContainerCanvasGroup = nullptr;
    Engine::RectTransform* m_HighlightRectTrans = nullptr;
    Engine::RectTransform* m_CupRectTrans = nullptr;  // the cup image; not animated on its own
    Engine::RectTransform* m_TitleRectTrans = nullptr;
    Engine::Canvas* m_Canvas = nullptr;
    Engine::SequenceHandle m_Timeline;
};

}  // namespace Tessel
