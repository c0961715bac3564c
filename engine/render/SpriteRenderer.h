#pragma once
// Draws a sprite at its object's node, in world space, tinted, ordered by sorting order (higher
// on top; equal orders keep creation order).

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
    // Draw size in world units at scale 1; by default the sprite's own size.
    void SetSize(std::optional<Vec2> size) { m_Size = size; }
    Vec2 DrawSize() const;
    bool flipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }

    // Every live sprite renderer, in creation order (the render system walks it each frame).
    static const std::vector<SpriteRenderer*>& All();
    uint64_t CreationIndex() const { return m_CreationIndex; }

private:
    const Sprite* m_Sprite = nullptr;
    Color m_Color = Color::White();
    int m_SortingOrder = 0;
    std::optional<Vec2> m_Size;
    bool m_FlipX = false;
    uint64_t m_CreationIndex;
};

}  // namespace Engine
