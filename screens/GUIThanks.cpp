/*
 * Turns one cached canvas on or off; a failed lookup leaves the cache null, so the next call
 * searches again and nothing changes meanwhile.
 */
#include "screens/GUIThanks.h"

#include "engine/ui/Canvas.h"

namespace Tessel {

Engine::Canvas* GUIThanks::FindCanvas() {
    if (m_Canvas == nullptr)
        m_Canvas = GetGameObject().GetComponent<Engine::Canvas>();
    return m_Canvas;
}

void GUIThanks::Show() {
    if (Engine::Canvas* canvas = FindCanvas())
        canvas->SetEnabled(true);
}

void GUIThanks::Hide() {
    if (Engine::Canvas* canvas = FindCanvas())
        canvas->SetEnabled(false);
}

}  // namespace Tessel
