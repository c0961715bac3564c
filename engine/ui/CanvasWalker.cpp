/*
 * Rebuilds the list of root canvases for a walk by filtering the shared registry, then sorting it.
 */
#include "engine/ui/CanvasWalker.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Engine {

void CanvasWalker::CollectCanvases(const World& world, bool includingHidden) {
    m_Canvases.clear();
    for (const Canvas* canvas : Canvas::All()) {
        if (&canvas->GetWorld() != &world || canvas->IsDestroyed())
            continue;
        if (!includingHidden && !canvas->IsActiveAndEnabled())
            continue;
        // Nested canvases are reached through their root's hierarchy, so listing them too would
        // visit them twice.
        if (!canvas->IsRootCanvas())
            continue;
        m_Canvases.push_back(canvas);
    }
    std::sort(m_Canvases.begin(), m_Canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder())
            return a->sortingOrder() < b->sortingOrder();
        // Creation indices differ, so ties cannot remain for the unstable sort.
        return a->CreationIndex() < b->CreationIndex();
    });
}

}  // namespace Engine
