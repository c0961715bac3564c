// How tweens and sequences turn time into values. Every render is absolute: a slot is put at a
// time on its own timeline, so a sequence can place its tweens anywhere, in either direction.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {
constexpr double kTolerance = TweenManager::kTimeTolerance;
using detail::kNoSlot;
using detail::SlotState;
}  // namespace

void TweenManager::CallKept(uint32_t index, Callback Slot::*field) {
    Slot& slot = At(index);
    if (!(slot.*field))
        return;
    const uint32_t generation = slot.generation;
    // Moved out for the call, so the callback may safely replace itself.
    Callback call = std::move(slot.*field);
    slot.*field = nullptr;
    call();
    if (slot.generation == generation && !(slot.*field))
        slot.*field = std::move(call);
}

void TweenManager::StartTween(Slot& slot) {
    slot.startValue = slot.hasFrom ? slot.from : slot.read(slot.get, slot.target);
    if (slot.relative)
        slot.endValue = slot.startValue + slot.endValue;
    slot.started = true;
}

void TweenManager::WriteAt(Slot& slot, double progress) {
    const float p = static_cast<float>(progress);
    const float eased = slot.curve ? slot.curve->EvaluateNormalized(p) : EvaluateEase(slot.ease, p);
    // Exact ends: start + (end - start) * 1 need not round to end.
    if (eased == 0.f) {
        slot.write(slot.set, slot.target, slot.startValue);
    } else if (eased == 1.f) {
        slot.write(slot.set, slot.target, slot.endValue);
    } else {
        slot.write(slot.set, slot.target, LerpUnclamped(slot.startValue, slot.endValue, eased));
    }
}

bool TweenManager::RenderTween(uint32_t index, double t) {
    Slot& slot = At(index);
    if (!slot.started) {
        if (t + kTolerance < slot.delay)
            return false;  // still waiting: the target is not touched
        StartTween(slot);
    }
    const double local = t > slot.delay ? t - slot.delay : 0.0;
    const bool yoyo = slot.loopType == LoopType::Yoyo;
    bool ended = false;
    double progress = 1.0;
    if (slot.Finite() && local + kTolerance >= slot.duration * slot.loops) {
        ended = true;
        progress = (yoyo && slot.loops % 2 == 0) ? 0.0 : 1.0;
    } else if (slot.duration > 0.0) {
        // On a loop boundary (within the tolerance) the next loop begins.
        const auto loop = static_cast<int64_t>((local + kTolerance) / slot.duration);
        const double within = local - static_cast<double>(loop) * slot.duration;
        progress = within > 0.0 ? within / slot.duration : 0.0;
        if (progress > 1.0)
            progress = 1.0;
        if (yoyo && (loop & 1) != 0)
            progress = 1.0 - progress;
    }
    WriteAt(slot, progress);
    if (slot.onUpdate)
        CallKept(index, &Slot::onUpdate);
    return ended;
}

bool TweenManager::RenderSequence(uint32_t index, double t) {
    Slot& slot = At(index);
    if (!slot.started) {
        if (t + kTolerance < slot.delay)
            return false;
        slot.started = true;
    }
    const double local = std::max(0.0, t - slot.delay);
    const double length = slot.duration;
    const bool yoyo = slot.loopType == LoopType::Yoyo;
    const bool ended = slot.Finite() && local + kTolerance >= length * slot.loops;
    int loop = slot.loopIndex;
    if (ended) {
        loop = slot.loops - 1;
    } else if (length > 0.0) {
        loop = static_cast<int>(std::floor((local + kTolerance) / length));
    }
    // Finish every loop this frame crossed, so no callback of theirs is skipped.
    while (slot.loopIndex < loop) {
        const bool forward = !yoyo || slot.loopIndex % 2 == 0;
        RenderItems(index, forward ? length : 0.0, forward);
        if (slot.state != SlotState::Alive)
            return false;
        if (yoyo) {
            ResetItemFlags(index);
        } else {
            RewindItems(index);
        }
        ++slot.loopIndex;
    }
    const bool forward = !yoyo || slot.loopIndex % 2 == 0;
    const double within = ended ? length : std::clamp(local - slot.loopIndex * length, 0.0, length);
    RenderItems(index, forward ? within : length - within, forward);
    if (slot.state != SlotState::Alive)
        return false;
    CallKept(index, &Slot::onUpdate);
    return ended;
}

void TweenManager::RenderItems(uint32_t index, double position, bool forward) {
    Slot& sequence = At(index);
    // Items cannot be added once the sequence plays, so the count is fixed during the walk;
    // callbacks may kill the sequence, which ends the walk.
    const size_t count = sequence.items.size();
    for (size_t i = 0; i < count && sequence.state == SlotState::Alive; ++i) {
        detail::SequenceItem& item = sequence.items[i];
        if (item.slot == kNoSlot) {
            // Callbacks run when the timeline passes them forwards.
            if (forward && !item.done && position + kTolerance >= item.start) {
                item.done = true;
                if (item.callback) {
                    Callback call = std::move(item.callback);
                    item.callback = nullptr;
                    call();
                    if (!item.callback)
                        item.callback = std::move(call);
                }
            }
            continue;
        }
        Slot& child = At(item.slot);
        if (child.generation != item.generation || child.state != SlotState::Alive)
            continue;  // killed on its own (its owner died): it drops out of the timeline
        const double local = position - item.start;
        if (!item.entered) {
            if (local + kTolerance < 0.0)
                continue;  // not reached yet: its start value is read when it is
            item.entered = true;
        }
        child.advanced = true;
        const bool ended = RenderTween(item.slot, std::clamp(local, 0.0, item.length));
        if (ended && forward && !item.done && child.state == SlotState::Alive) {
            item.done = true;
            CallKept(item.slot, &Slot::onComplete);
        }
    }
}

void TweenManager::RewindItems(uint32_t index) {
    Slot& sequence = At(index);
    // In reverse, so that several tweens of one value leave it as the first one found it.
    for (size_t i = sequence.items.size(); i-- > 0;) {
        detail::SequenceItem& item = sequence.items[i];
        const bool wasEntered = item.entered;
        item.entered = false;
        item.done = false;
        if (item.slot == kNoSlot || !wasEntered)
            continue;
        Slot& child = At(item.slot);
        if (child.generation == item.generation && child.state == SlotState::Alive &&
            child.started) {
            WriteAt(child, 0.0);
        }
    }
}

void TweenManager::ResetItemFlags(uint32_t index) {
    for (detail::SequenceItem& item : At(index).items)
        item.done = false;
}

void TweenManager::JumpToEnd(uint32_t index) {
    Slot& slot = At(index);
    if (slot.Finite()) {
        if (slot.isSequence) {
            RenderSequence(index, slot.Length());
        } else {
            RenderTween(index, slot.Length());
        }
    } else if (slot.isSequence) {
        // Forever: the end of the loop being played.
        slot.started = true;
        const bool forward = slot.loopType == LoopType::Restart || slot.loopIndex % 2 == 0;
        RenderItems(index, forward ? slot.duration : 0.0, forward);
    } else {
        if (!slot.started)
            StartTween(slot);
        const double local = std::max(0.0, slot.elapsed - slot.delay);
        const auto loop = slot.duration > 0.0 ? static_cast<int64_t>(local / slot.duration) : 0;
        const bool backward = slot.loopType == LoopType::Yoyo && (loop & 1) != 0;
        WriteAt(slot, backward ? 0.0 : 1.0);
    }
    if (slot.state == SlotState::Alive)
        Finish(index);
}

}  // namespace Engine
