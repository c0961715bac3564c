#pragma once
// Stepping a bare engine world the way the headless game does: fixed frames of 1/60 s of real
// time, game time scaled by the world's time scale. For tests of components in a world of their
// own; tests of the whole game run it through GameSession.

#include "engine/core/World.h"

namespace Tessel::Testing {

// One frame at the game's 60 frames per second (the headless backend's fixed step).
inline constexpr double kFrameSeconds = 1.0 / 60.0;

// Runs `frames` frames of `frameSeconds` each.
inline void StepFrames(Engine::World& world, int frames, double frameSeconds = kFrameSeconds) {
    for (int i = 0; i < frames; ++i)
        world.Step(frameSeconds);
}

// Runs the frames that `seconds` of real time hold, rounded to the nearest frame.
inline void StepSeconds(Engine::World& world, double seconds) {
    StepFrames(world, static_cast<int>(seconds / kFrameSeconds + 0.5));
}

// Runs frames until `done()` holds (checked before each frame and after the last); false when
// `maxFrames` frames ran without it.
template <class Done>
bool StepUntil(Engine::World& world, Done done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        world.Step(kFrameSeconds);
    }
    return done();
}

}  // namespace Tessel::Testing
