#pragma once
// Internal to the tween module: the pooled record behind every tween and sequence handle.
// Game code never sees it; it works through TweenHandle and SequenceHandle.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Callback.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

class AnimationCurve;
class GameObject;

namespace detail {

inline constexpr uint32_t kNoSlot = 0xffffffffu;

enum class SlotState : uint8_t {
    Free,   // in the free list
    Alive,  // playing (or waiting for its delay)
    Dead,   // finished or killed; released when the current dispatch ends
};

// One entry of a sequence's timeline: a tween (slot != kNoSlot) or a callback.
struct SequenceItem {
    double start = 0.0;
    double length = 0.0;
    uint32_t slot = kNoSlot;
    uint32_t generation = 0;
    Callback callback;
    bool entered = false;  // the tween has been rendered in the current loop
    bool done = false;     // the callback ran, or the tween reached its end, in this loop
};

struct TweenSlot {
    uint32_t generation = 1;
    SlotState state = SlotState::Free;
    bool isSequence = false;
    bool nested = false;    // a sequence drives it; the manager's pass skips it
    bool advanced = false;  // it has been stepped at least once
    bool started = false;   // past its delay: start values are known
    bool hasFrom = false;
    bool relative = false;
    bool unscaled = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    int loops = 1;  // -1: forever
    int loopIndex = 0;
    const AnimationCurve* curve = nullptr;
    double delay = 0.0;
    double duration = 0.0;  // of one loop
    double elapsed = 0.0;   // own time since creation, delay included
    const GameObject* owner = nullptr;

    // Value tweens.
    void* target = nullptr;
    AnyFunction get = nullptr;
    AnyFunction set = nullptr;
    ReadThunk read = nullptr;
    WriteThunk write = nullptr;
    TweenValue from;
    TweenValue startValue;
    TweenValue endValue;  // the offset until the start when relative

    // Sequences.
    std::vector<SequenceItem> items;
    double lastInsertTime = 0.0;

    std::string id;
    Callback onComplete;
    Callback onUpdate;

    bool Finite() const { return loops > 0; }
    // Time on a parent timeline: delay plus every loop.
    double Length() const { return delay + duration * (loops > 0 ? loops : 1); }
};

}  // namespace detail
}  // namespace Engine
