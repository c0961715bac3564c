#pragma once
// Small builders for the stand-ins' own screens (the leaderboard, test ads): a rect anchored at
// one point of its parent, and a label in one.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Sdk::Overlay {

inline Engine::RectTransform& AddRect(Engine::World& world, const char* name,
                                      Engine::Transform& parent, Engine::Vec2 anchor,
                                      Engine::Vec2 position, Engine::Vec2 size,
                                      Engine::Vec2 pivot = {0.5f, 0.5f}) {
    Engine::GameObject& object = world.CreateObject(name, &parent);
    auto& rect = object.AddComponent<Engine::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

inline Engine::Text& AddLabel(Engine::World& world, const char* name, Engine::Transform& parent,
                              Engine::Vec2 anchor, Engine::Vec2 position, Engine::Vec2 size,
                              float fontSize, Engine::TextAlignment alignment,
                              Engine::Color color = Engine::Color::White()) {
    Engine::RectTransform& rect = AddRect(world, name, parent, anchor, position, size);
    auto& text = rect.GetGameObject().AddComponent<Engine::Text>("", fontSize);
    text.SetAlignment(alignment);
    text.SetColor(color);
    return text;
}

}  // namespace Sdk::Overlay
