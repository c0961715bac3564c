#pragma once
// Draws a sprite centred on its object's node, in world space: sized by the sprite (or an
// override), then scaled, turned and placed by the node. Tinted by `color`; ordered by sorting
// order, higher on top, equal orders in creation order. Nothing is drawn without a sprite or
// at alpha 0.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Sprite;

class SpriteRenderer : public Component {
public:
    SpriteRenderer();
    explicit SpriteRenderer(const Sprite* sprite, int sortingOrder = 0);
    ~SpriteRenderer() override;

    const Sprite* sprite() const { return m_Sprite; }
    void SetSprite(const Sprite* sprite) { m_Sprite = sprite; }
    Color color() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    // Draw size in world units at scale 1; by default (nullopt) the sprite's own size.
    void SetSize(std::optional<Vec2> size) { m_Size = size; }
    Vec2 DrawSize() const;
    // The drawn quad's corners in render pixels through the camera's `worldToScreen`: top-left,
    // top-right, bottom-right, bottom-left.
    std::array<Vec2, 4> ScreenCorners(const Affine2& worldToScreen) const;
    bool flipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    bool flipY() const { return m_FlipY; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    // Every sprite renderer that exists, of every world, in creation order (the render system
    // walks it each frame).
    static const std::vector<SpriteRenderer*>& All();
    uint64_t CreationIndex() const { return m_CreationIndex; }

private:
    const Sprite* m_Sprite = nullptr;
    Color m_Color = Color::White();
    int m_SortingOrder = 0;
    std::optional<Vec2> m_Size;
    bool m_FlipX = false;
    bool m_FlipY = false;
    uint64_t m_CreationIndex;
};

}  // namespace Engine
