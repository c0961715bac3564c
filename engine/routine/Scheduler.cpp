/*
 * Owns the frames of started coroutines and resumes them as their waits end. BeginWait records a
 * wait in the promise; Tick asks IsWaitOver about it, while TickEndOfFrame picks out its own kind.
 * An awaited child gets an entry of its own, linked both ways with its parent, and hands control
 * back through that link. Finishing or stopping only marks an entry dead, because its coroutine
 * may still be executing; Sweep destroys the frame after the pass.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/routine/Waits.h"

namespace Engine {

namespace detail {
void BeginWait(Routine::promise_type& promise, WaitKind kind, double seconds) {
    assert(promise.m_Scheduler && "a routine must be started through a Scheduler before it waits");
    const Clock& clock = promise.m_Scheduler->GetClock();
    promise.m_Wait = kind;
    // The start frame is kept for every kind of wait, so that a wait begun during a pass cannot
    // also end in that frame.
    promise.m_WaitFrame = clock.FrameCount();
    if (kind == WaitKind::ScaledTime)
        promise.m_Until = clock.Time() + seconds;
    if (kind == WaitKind::RealTime)
        promise.m_Until = clock.RealTime() + seconds;
}
}  // namespace detail

Scheduler::~Scheduler() {
    // Each frame, child or parent, has exactly one entry, and Release has emptied the Routine that
    // held it, so nothing is destroyed twice.
    for (Entry& entry : m_Entries)
        entry.handle.destroy();
}

uint32_t Scheduler::Register(Routine::Handle handle, const void* owner) {
    const uint32_t id = m_NextId++;
    if (m_NextId == 0)
        m_NextId = 1;  // 0 is the empty handle
    auto& promise = handle.promise();
    promise.m_Scheduler = this;
    promise.m_Id = id;
    m_Entries.push_back({handle, id, owner, false});
    return id;
}

RoutineHandle Scheduler::Start(Routine routine, const void* owner) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return {};
    const uint32_t id = Register(handle, owner);
    handle.resume();
    // The promise is still readable if the routine has ended: it stays suspended at its final
    // point until Sweep destroys it.
    return handle.promise().m_Finished ? RoutineHandle{} : RoutineHandle{id};
}

void Scheduler::AdoptChild(Routine::Handle parent, Routine::Handle child) {
    const Entry* parentEntry = FindEntry(parent.promise().m_Id);
    // The owner is copied out before Register, whose push_back may reallocate the entries and
    // leave parentEntry dangling.
    const void* owner = parentEntry ? parentEntry->owner : nullptr;
    Register(child, owner);
    child.promise().m_Parent = parent;
    parent.promise().m_Child = child;
    parent.promise().m_Wait = WaitKind::Child;
}

Scheduler::Entry* Scheduler::FindEntry(uint32_t id) {
    for (Entry& entry : m_Entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::FindEntry(uint32_t id) const {
    return const_cast<Scheduler*>(this)->FindEntry(id);
}

void Scheduler::MarkFinished(uint32_t id) {
    if (Entry* entry = FindEntry(id)) {
        entry->dead = true;
        m_HasDead = true;
    }
}

void Scheduler::Stop(RoutineHandle handle) {
    Entry* entry = FindEntry(handle.id);
    if (entry == nullptr || entry->dead)
        return;
    entry->dead = true;
    m_HasDead = true;
    auto& promise = entry->handle.promise();
    // Both links are cut before the recursive call, so the child's Stop finds no parent to wake
    // and this routine stays stopped.
    if (Routine::Handle child = promise.m_Child) {
        promise.m_Child = {};
        child.promise().m_Parent = {};
        Stop({child.promise().m_Id});
    }
    if (Routine::Handle parent = promise.m_Parent) {
        // The awaiting routine is not left hanging: it goes on next frame.
        promise.m_Parent = {};
        auto& parentPromise = parent.promise();
        parentPromise.m_Child = {};
        parentPromise.m_Wait = WaitKind::NextFrame;
        // Stamping the current frame holds the parent back until the next one, even if the running
        // pass has yet to reach its entry.
        parentPromise.m_WaitFrame = m_Clock->FrameCount();
    }
}

void Scheduler::StopAllOwnedBy(const void* owner) {
    // Null means no owner, so it must not match every routine that was started without one.
    if (owner == nullptr)
        return;
    // Stop may append nothing but can touch other entries, so walk by index.
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].owner == owner && !m_Entries[i].dead)
            Stop({m_Entries[i].id});
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = FindEntry(handle.id);
    return entry != nullptr && !entry->dead;
}

size_t Scheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return !e.dead; }));
}

bool Scheduler::IsWaitOver(const Routine::promise_type& promise) const {
    const bool laterFrame = m_Clock->FrameCount() > promise.m_WaitFrame;
    switch (promise.m_Wait) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::ScaledTime:
            // A 0.5 s wait begun at 10.0 ends at 10.5; a frame at 10.49995 already passes, as the
            // tolerance lifts it to 10.50005.
            return laterFrame && m_Clock->Time() + kTimeTolerance >= promise.m_Until;
        case WaitKind::RealTime:
            return laterFrame && m_Clock->RealTime() + kTimeTolerance >= promise.m_Until;
        case WaitKind::Condition:
            // The predicate is not called again in the frame where the wait began, since the
            // awaiter tested it there.
            return laterFrame && promise.m_Condition(promise.m_ConditionContext);
        case WaitKind::EndOfFrame:
        case WaitKind::Child:
            // Tick leaves these alone: TickEndOfFrame resumes the first, and the child's final
            // step or Stop releases the second.
            return false;
    }
    return false;
}

void Scheduler::Tick() {
    // Routines started during the pass land beyond `count` and wait for the next frame.
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_Entries[i].dead)
            continue;
        // The handle is copied because the resumed routine may start others and reallocate the
        // entries.
        Routine::Handle handle = m_Entries[i].handle;
        if (!IsWaitOver(handle.promise()))
            continue;
        // Cleared before resuming, since the routine records its next wait while it runs and a
        // later reset would erase it.
        handle.promise().m_Wait = WaitKind::None;
        handle.resume();
    }
    Sweep();
}

void Scheduler::TickEndOfFrame() {
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_Entries[i].dead)
            continue;
        Routine::Handle handle = m_Entries[i].handle;
        if (handle.promise().m_Wait != WaitKind::EndOfFrame)
            continue;
        handle.promise().m_Wait = WaitKind::None;
        handle.resume();
    }
    Sweep();
}

void Scheduler::Sweep() {
    if (!m_HasDead)
        return;
    // Reset before the loop, so a Stop called from a destructor in a dying frame can raise it
    // again.
    m_HasDead = false;
    size_t kept = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].dead) {
            m_Entries[i].handle.destroy();
        } else {
            // Live entries slide down in order: A, dead B, C becomes A, C with kept at 2, and the
            // resize drops the leftover slot.
            m_Entries[kept++] = m_Entries[i];
        }
    }
    m_Entries.resize(kept);
}

}  // namespace Engine
