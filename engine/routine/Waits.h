#pragma once
// The things a routine can wait on. Each awaiter records the wait in the routine's promise; the
// scheduler decides when it is over.

#include <utility>

#include "engine/routine/Routine.h"

namespace Engine {

namespace detail {
// Records a wait that starts now. Defined in Scheduler.cpp: it needs the scheduler's clock.
void BeginWait(Routine::promise_type& promise, WaitKind kind, double seconds);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Scaled game time. Ends in the first frame whose time is at least the start plus `seconds`
// (within a small tolerance, so 0.5 s at 60 fps is exactly 30 frames).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return seconds <= 0.f; }
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::ScaledTime, seconds);
    }
    void await_resume() const noexcept {}
    float seconds;
};

// Real time, unaffected by the time scale.
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return seconds <= 0.f; }
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h.promise(), WaitKind::RealTime, seconds);
    }
    void await_resume() const noexcept {}
    float seconds;
};

// Waits until `predicate()` is true: tested at the wait (no frame is lost when it already holds)
// and then once per frame in the routine pass. The predicate lives inside the awaiting
// routine's frame for as long as it waits, so capturing locals by reference is safe.
template <class Predicate>
struct WaitUntil {
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    bool await_ready() { return predicate(); }
    void await_suspend(Routine::Handle h) {
        auto& promise = h.promise();
        promise.m_Condition = [](void* self) { return static_cast<WaitUntil*>(self)->predicate(); };
        promise.m_ConditionContext = this;
        detail::BeginWait(promise, WaitKind::Condition, 0);
    }
    void await_resume() const noexcept {}
    Predicate predicate;
};

template <class Predicate>
struct WaitWhile {
    explicit WaitWhile(Predicate p) : predicate(std::move(p)) {}
    bool await_ready() { return !predicate(); }
    void await_suspend(Routine::Handle h) {
        auto& promise = h.promise();
        promise.m_Condition = [](void* self) {
            return !static_cast<WaitWhile*>(self)->predicate();
        };
        promise.m_ConditionContext = this;
        detail::BeginWait(promise, WaitKind::Condition, 0);
    }
    void await_resume() const noexcept {}
    Predicate predicate;
};

}  // namespace Engine
