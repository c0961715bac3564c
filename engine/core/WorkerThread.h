#pragma once
// One job run off the main thread, where the platform has threads. The browser build has none
// (threads there need cross-origin isolation that a plain static server does not give), so
// there Start runs the job at once on the calling thread. Code that hands a job over must
// therefore post its results back to the main thread (MainThreadDispatcher) rather than assume
// it returns first.

#include <functional>
#include <thread>

namespace Engine {

class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Waits for the job.
    ~WorkerThread() { Join(); }

    // Runs `job`; the job before must have been joined (Join) first.
    void Start(std::function<void()> job) {
#ifdef TESSEL_NO_THREADS
        job();
#else
        m_Thread = std::thread(std::move(job));
#endif
    }

    // Waits until the job has finished; at once when there is none.
    void Join() {
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    std::thread m_Thread;
};

}  // namespace Engine
