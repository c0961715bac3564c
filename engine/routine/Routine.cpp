#include "engine/routine/Routine.h"

#include "engine/routine/Scheduler.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = other.m_Handle;
        other.m_Handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle)
        m_Handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    Handle child = Release();
    parent.promise().m_Scheduler->AdoptChild(parent, child);
    return child;  // run the child's first step now, in the parent's frame
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    auto& promise = finished.promise();
    promise.m_Finished = true;
    if (promise.m_Scheduler)
        promise.m_Scheduler->MarkFinished(promise.m_Id);
    Handle parent = promise.m_Parent;
    promise.m_Parent = {};
    if (parent) {
        // Clear the parent's link before it resumes: this frame is about to be destroyed.
        parent.promise().m_Child = {};
        parent.promise().m_Wait = WaitKind::None;
        return parent;
    }
    return std::noop_coroutine();
}

}  // namespace Engine
