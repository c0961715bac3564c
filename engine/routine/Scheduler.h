#pragma once
// Advances every started routine once per frame. One scheduler belongs to one world; components
// reach it through Component::StartRoutine.

#include <cstdint>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/routine/Routine.h"

namespace Engine {

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : m_Clock(&clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the routine's first step at once, up to its first wait, and keeps it until it ends.
    // `owner` groups routines so that StopAllOwnedBy ends them together (a component passes
    // itself). Returns an empty handle when the routine ended within its first step.
    RoutineHandle Start(Routine routine, const void* owner = nullptr);
    // Ends a routine where it waits; a routine it awaits ends too, and a routine awaiting it
    // carries on in the next frame. Stale or empty handles are ignored.
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    // The routine pass of a frame: resumes every routine whose wait is over. Routines started
    // during the pass are first considered in the next frame.
    void Tick();
    // The end-of-frame pass, after rendering: resumes routines waiting for EndOfFrame.
    void TickEndOfFrame();

    const Clock& GetClock() const { return *m_Clock; }
    // Tolerance when comparing summed frame times with a wait's end: far below one frame, far
    // above the rounding of thousands of summed steps.
    static constexpr double kTimeTolerance = 1e-4;

private:
    friend struct Routine::FinalAwaiter;
    friend class Routine;

    struct Entry {
        Routine::Handle handle;
        uint32_t id;
        const void* owner;
        bool dead;
    };

    Entry* FindEntry(uint32_t id);
    const Entry* FindEntry(uint32_t id) const;
    uint32_t Register(Routine::Handle handle, const void* owner);
    void AdoptChild(Routine::Handle parent, Routine::Handle child);
    void MarkFinished(uint32_t id);
    bool IsWaitOver(const Routine::promise_type& promise) const;
    void Sweep();

    const Clock* m_Clock;
    std::vector<Entry> m_Entries;
    uint32_t m_NextId = 1;
    bool m_HasDead = false;
};

}  // namespace Engine
