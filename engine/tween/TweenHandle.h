#pragma once
// Handles to running tweens and sequences. A handle names a slot of the manager's pool by index
// and generation; once the tween finishes or is killed its slot's generation moves on, so an old
// handle goes stale: IsActive() is false and every setter and Kill do nothing. Handles are small
// values: copy them freely, keep one to kill a tween later. A handle must not be used after its
// manager (the world) is destroyed.
//
// Setters return the handle, so options chain:
//   TweenScale(t, 1.f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.2f).SetId("score").OnComplete(cb);
// Set options in the statement that creates the tween: they are read when it starts.

#include <cstdint>
#include <string_view>

#include "engine/routine/Callback.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

class AnimationCurve;
class TweenManager;
class TweenHandle;
class SequenceHandle;

// Restart plays every loop from the start value to the end value; Yoyo alternates direction.
enum class LoopType : uint8_t { Restart, Yoyo };

namespace detail {
using AnyFunction = void (*)();
using ReadThunk = TweenValue (*)(AnyFunction get, void* target);
using WriteThunk = void (*)(AnyFunction set, void* target, const TweenValue& value);

template <class T>
TweenValue ReadAs(AnyFunction get, void* target) {
    return TweenValueTraits<T>::Pack(reinterpret_cast<T (*)(void*)>(get)(target));
}
template <class T>
void WriteAs(AnyFunction set, void* target, const TweenValue& value) {
    reinterpret_cast<void (*)(void*, const T&)>(set)(target, TweenValueTraits<T>::Unpack(value));
}
}  // namespace detail

// What tweens and sequences share. Self is the concrete handle type that setters return.
template <class Self>
class TweenHandleBase {
public:
    TweenHandleBase() = default;

    // True from creation until the tween finishes or is killed.
    bool IsActive() const;
    // Stops it. With complete = true it first jumps to its end (end values written, a
    // sequence's remaining callbacks run) and calls OnComplete once; otherwise OnComplete is
    // never called. A tween inside a sequence is only ever stopped, never completed, by this.
    void Kill(bool complete = false) const;

    // Kill(id) on the manager stops every tween and sequence with this id.
    Self SetId(std::string_view id) const;
    // Seconds before it starts; the start value is read when the delay is over. Must be set
    // before the tween first advances and before it is added to a sequence.
    Self SetDelay(float seconds) const;
    // Number of plays: 1 (the default) plays once, N plays N times, -1 loops forever (not inside
    // a sequence). The delay is waited only once. Same timing rule as SetDelay.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Advance with real time instead of scaled game time (ignored inside a sequence).
    Self SetUnscaledTime(bool unscaled = true) const;
    // Called exactly once when it finishes, never when killed without completion. A tween
    // inside a sequence calls it each time the sequence carries it to its end.
    Self OnComplete(Callback callback) const;
    // Called after every step that writes values.
    Self OnUpdate(Callback callback) const;

    bool operator==(const TweenHandleBase&) const = default;

protected:
    friend class TweenManager;
    friend class SequenceHandle;
    TweenHandleBase(TweenManager* manager, uint32_t index, uint32_t generation)
        : m_Manager(manager), m_Index(index), m_Generation(generation) {}
    Self Me() const { return static_cast<const Self&>(*this); }

    TweenManager* m_Manager = nullptr;
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;  // 0: empty handle
};

class TweenHandle : public TweenHandleBase<TweenHandle> {
public:
    TweenHandle() = default;

    // Default: Ease::OutQuad (the manager's default ease).
    TweenHandle SetEase(Ease ease) const;
    // Uses the curve over its key time range as the ease. The curve is not copied: it must
    // outlive the tween (keep it in the component that owns the tweened object).
    TweenHandle SetEase(const AnimationCurve& curve) const;
    TweenHandle SetEase(const AnimationCurve&& curve) const = delete;  // would dangle
    // Starts from `value` instead of the target's current value; `value` is written when the
    // tween starts (after its delay). T must be the tween's value type.
    template <class T>
    TweenHandle From(const T& value) const {
        return FromPacked(TweenValueTraits<T>::Pack(value), &detail::ReadAs<T>);
    }
    // The end value given at creation becomes an offset added to the start value.
    TweenHandle SetRelative(bool relative = true) const;

private:
    friend class TweenManager;
    friend class TweenHandleBase<TweenHandle>;
    TweenHandle(TweenManager* manager, uint32_t index, uint32_t generation)
        : TweenHandleBase(manager, index, generation) {}
    TweenHandle FromPacked(const TweenValue& value, detail::ReadThunk type) const;
};

// A timeline of tweens and callbacks. Build it in the statement (or frame) that creates it:
// adding to a sequence that has started to play is a programmer error. Items are placed on the
// timeline as they are added and, within a frame, processed in the order they were added.
class SequenceHandle : public TweenHandleBase<SequenceHandle> {
public:
    SequenceHandle() = default;

    // Places the tween at the end of the timeline so far. From then on only the sequence drives
    // it: the tween must be fresh (not yet advanced), not in another sequence, not infinite.
    // Its length on the timeline is its delay plus its duration times its loops.
    SequenceHandle Append(const TweenHandle& tween) const;
    // Places the tween at `atTime` seconds from the sequence's start (the sequence grows if the
    // tween ends later than everything before it).
    SequenceHandle Insert(float atTime, const TweenHandle& tween) const;
    // Places the tween at the start time of the last appended or inserted tween.
    SequenceHandle Join(const TweenHandle& tween) const;
    // Lengthens the timeline by `seconds` of waiting.
    SequenceHandle AppendInterval(float seconds) const;
    // Calls `callback` when the timeline reaches its current end (or `atTime`).
    SequenceHandle AppendCallback(Callback callback) const;
    SequenceHandle InsertCallback(float atTime, Callback callback) const;

    // Length of one loop in seconds, without the delay; 0 for a stale handle.
    float Duration() const;

private:
    friend class TweenManager;
    friend class TweenHandleBase<SequenceHandle>;
    SequenceHandle(TweenManager* manager, uint32_t index, uint32_t generation)
        : TweenHandleBase(manager, index, generation) {}
};

}  // namespace Engine
