#pragma once
// Base of the game's components. At destruction it calls Release(), where a component empties
// the lists and maps it holds and drops its references, so that nothing it pointed to is kept
// alive or reached through it afterwards — including collections it shares with others.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Tessel {

class BaseBehaviour : public Engine::Component {
protected:
    // Override to clear containers (clear(), not just reassign) and null references.
    virtual void Release() {}
    void OnDestroy() override { Release(); }

    // The component's own node, cached by the engine.
    Engine::Transform& VTransform() const { return GetTransform(); }
};

}  // namespace Tessel
