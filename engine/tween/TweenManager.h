#pragma once
// Placeholder: replaced by the tween module.

namespace Engine {

class GameObject;

class TweenManager {
public:
    void Update(float /*deltaTime*/, float /*realDeltaTime*/) {}
    void KillAllFor(const GameObject* /*target*/) {}
};

}  // namespace Engine
