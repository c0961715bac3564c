#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"

namespace Engine {

EventSystem* EventSystem::Current(const World& world) {
    return world.FindComponent<EventSystem>();
}

}  // namespace Engine
