#pragma once
// The thanks screen shown just before the app quits after the back key. Show and Hide only turn
// its canvas on and off; the game manager quits 3 s after showing it.

#include "foundation/BaseBehaviour.h"

namespace Engine {
class Canvas;
}

namespace Tessel {

class GUIThanks : public BaseBehaviour {
public:
    // Null (the default): the canvas on this object, looked up at the first Show or Hide. The
    // canvas must live on this object or below it.
    void SetCanvas(Engine::Canvas* canvas) { m_Canvas = canvas; }
    Engine::Canvas* canvas() const { return m_Canvas; }

    void Show();
    void Hide();

protected:
    void Release() override { m_Canvas = nullptr; }

private:
    Engine::Canvas* FindCanvas();

    Engine::Canvas* m_Canvas = nullptr;
};

}  // namespace Tessel
