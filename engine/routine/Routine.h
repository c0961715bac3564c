#pragma once
// Timed routines: C++20 coroutines that the scheduler advances once per frame.
//
//   Engine::Routine Board::DoConfigure(Callback onComplete) {
//       for (...) { ...; co_await Engine::WaitSeconds(0.07f); }
//       onComplete();
//   }
//   StartRoutine(DoConfigure(cb));   // runs up to the first wait at once, in this frame
//
// A routine can wait one frame (NextFrame), scaled seconds (WaitSeconds), real seconds
// (WaitRealSeconds), until a condition holds (WaitUntil / WaitWhile, tested at the wait and
// then once per frame), until the end of the frame (EndOfFrame), or for another routine
// (`co_await ChildRoutine()`), which starts at once and resumes the caller in the frame it ends.
//
// Contract: write routines as member functions or free functions. Never make a capturing lambda
// a coroutine: the lambda object (and its captures) dies at the end of the statement that called
// it, while the routine lives on and would read freed memory.

#include "engine/routine/Coroutine.h"
#include <cstdint>
#include <exception>

namespace Engine {

class Scheduler;

enum class WaitKind : uint8_t {
    None,        // runnable: resume at the next tick
    NextFrame,   // resume in a later frame's tick
    ScaledTime,  // resume once scaled time reaches m_Until
    RealTime,    // resume once real time reaches m_Until
    Condition,   // resume once m_Condition(m_ConditionContext) is true
    EndOfFrame,  // resume in this frame's end-of-frame pass
    Child,       // resumed by the child routine when it ends
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Failures are not thrown across components: a routine that throws is a bug.
        void unhandled_exception() noexcept { std::terminate(); }

        Scheduler* m_Scheduler = nullptr;
        uint32_t m_Id = 0;
        WaitKind m_Wait = WaitKind::None;
        uint64_t m_WaitFrame = 0;  // frame in which the wait began
        double m_Until = 0.0;
        bool (*m_Condition)(void*) = nullptr;
        void* m_ConditionContext = nullptr;
        Handle m_Parent;  // the routine awaiting this one, if any
        Handle m_Child;   // the routine this one awaits, if any
        bool m_Finished = false;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is destroyed with its object.
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_Handle); }
    // Hands the coroutine to the scheduler; the Routine object is empty afterwards.
    Handle Release() {
        Handle h = m_Handle;
        m_Handle = {};
        return h;
    }

    // Awaiting a routine starts it as a child of the awaiting routine.
    bool await_ready() const noexcept { return !m_Handle; }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() noexcept {}

private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Handle m_Handle;
};

// Identifies a started routine. Stale handles are harmless: the scheduler ignores them.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace Engine
