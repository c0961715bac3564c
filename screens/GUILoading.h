#pragma once
// The loading screen shown during start-up: its own canvas with a progress bar drawn by an
// image's fill amount (0..1). The game manager shows it, moves the bar to 10 %, 80 % and 100 %
// as start-up advances, and hides it when play begins.
//
// Call order: the scene builder sets the bar (and optionally the canvas: otherwise the canvas on
// this object), then Show, UpdateProgress any number of times, Hide. Main thread only.

#include "engine/routine/Callback.h"
#include "engine/tween/TweenHandle.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class Canvas;
class Image;
}  // namespace Engine

namespace Tessel {

class GUILoading : public BaseBehaviour {
public:
    // --- scene settings -------------------------------------------------------------------------
    // The bar must live on this object or below it.
    void SetProgressImage(Engine::Image* image) { m_ProgressImage = image; }
    void SetCanvas(Engine::Canvas* canvas) { m_Canvas = canvas; }

    // Enables the canvas and empties the bar.
    void Show();
    // Disables the canvas.
    void Hide();
    // Tweens the bar's fill from where it is to progressPercentage / 100 over `duration`
    // seconds, then calls `onComplete` (may be empty) once. Without a bar the callback is
    // called at once, so a start-up waiting on it never stalls. A move still running when the
    // next one starts stops where it is and calls its callback: the newest move decides.
    void UpdateProgress(float progressPercentage, float duration, Engine::Callback onComplete);

    Engine::Image* progressImage() const { return m_ProgressImage; }
    Engine::Canvas* canvas();

protected:
    void Release() override;

private:
    Engine::Image* m_ProgressImage = nullptr;
    Engine::Canvas* m_Canvas = nullptr;
    Engine::TweenHandle m_Tween;
    Engine::Callback m_OnTweenDone;
};

}  // namespace Tessel
