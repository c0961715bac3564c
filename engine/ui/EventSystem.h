#pragma once
// The UI input dispatcher: while enabled, touches reach the on-screen buttons; switched off,
// no button reacts (the game switches it off while a piece is held).

#include "engine/core/Component.h"

namespace Engine {

class World;

class EventSystem : public Component {
public:
    bool IsEnabledForInput() const { return Enabled(); }
    // The world's dispatcher, or null when the scene has none.
    static EventSystem* Current(const World& world);
};

}  // namespace Engine
