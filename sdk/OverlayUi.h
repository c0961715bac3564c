#pragma once
// Small builders for the stand-ins' own screens (the leaderboard, test ads): the root of a
// screen drawn over the game, a rect anchored at one point of its parent, and a label in one.

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Sdk::Overlay {

// A root object of `world` with a canvas drawn at `sortingOrder` and a scaler that fits a
// design of `reference` size whole into the screen: it follows the width on screens taller than
// the design, the height on squatter ones.
inline Engine::GameObject& AddScreenRoot(Engine::World& world, const char* name, int sortingOrder,
                                         Engine::Vec2 reference) {
    Engine::GameObject& root = world.CreateObject(name);
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>(sortingOrder);
    const Engine::Vec2 screen = canvas.ScreenSize();
    const bool tall = screen.x > 0.f && screen.y / screen.x >= reference.y / reference.x;
    root.AddComponent<Engine::CanvasScaler>(reference, tall ? 0.f : 1.f);
    return root;
}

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
