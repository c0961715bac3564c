/*
 * Routes a focus change to the installed sink alone or, with none set, to the current world; with
 * neither, the change is dropped.
 */
#include "sdk/AppFocus.h"

#include <utility>

#include "engine/core/World.h"

namespace Sdk {

namespace {
AppFocusSink& Sink() {
    static AppFocusSink sink;
    return sink;
}
}  // namespace

void SetAppFocusSink(AppFocusSink sink) {
    Sink() = std::move(sink);
}

void DeliverAppFocus(bool hasFocus) {
    if (Sink()) {
        Sink()(hasFocus);
        return;
    }
    if (Engine::World* world = Engine::World::Current())
        world->BroadcastFocus(hasFocus);
}

}  // namespace Sdk
