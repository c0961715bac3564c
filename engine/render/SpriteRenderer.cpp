/*
 * Keeps one process-wide list of live renderers, which the constructor appends to and the
 * destructor removes from, and works out the quad a renderer covers from its draw size and its
 * node's transform.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/Sprite.h"

namespace Engine {

namespace {
std::vector<SpriteRenderer*>& Registry() {
    static std::vector<SpriteRenderer*> all;
    return all;
}
}  // namespace

SpriteRenderer::SpriteRenderer() : m_CreationIndex(NextDrawCreationIndex()) {
    Registry().push_back(this);
}

SpriteRenderer::SpriteRenderer(const Sprite* sprite, int sortingOrder) : SpriteRenderer() {
    m_Sprite = sprite;
    m_SortingOrder = sortingOrder;
}

SpriteRenderer::~SpriteRenderer() {
    auto& all = Registry();
    // Later entries shift down and none are swapped, so the list stays in creation order.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return Registry();
}

Vec2 SpriteRenderer::DrawSize() const {
    if (m_Size)
        return *m_Size;
    return m_Sprite ? m_Sprite->WorldSize() : Vec2{};
}

std::array<Vec2, 4> SpriteRenderer::ScreenCorners(const Affine2& worldToScreen) const {
    const Vec2 half = DrawSize() * 0.5f;
    const Affine2 map = worldToScreen * GetTransform().LocalToWorld();
    // Local y points up: a 2 by 4 size gives (-1, 2) as the first corner before mapping. Flips do
    // not change the corners.
    return {map.Apply({-half.x, half.y}), map.Apply({half.x, half.y}), map.Apply({half.x, -half.y}),
            map.Apply({-half.x, -half.y})};
}

}  // namespace Engine
