#pragma once
// The one way back from another thread into the game. Work that runs on a worker thread (an
// outside service's network call, a file read) hands its continuation to the dispatcher, and the
// world runs it on the main thread at one fixed point of the frame: World::BeginFrame, right
// after the clock has advanced and before any focus hook, component or routine runs. No other
// engine object may be touched from another thread.
//
// Two ways in:
//   Post(job)                 any thread; the job runs at the next drain.
//   Expect(due) + Fulfil(...) the main thread promises a job that a worker will hand over, due
//                             at `due` seconds of the app's real clock. The first drain at or
//                             after that time runs it, and waits for the worker if it is not
//                             done yet. A service with a set latency thus answers in the same
//                             frame on every machine, which keeps fixed-step runs and tests
//                             exact while the work itself still runs off the main thread.
//
// A drain runs the posted jobs in posting order, then the due promised jobs in promising order.
// A job may post or promise more; those wait for the next drain.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadDispatcher {
public:
    using Job = std::function<void()>;
    using Ticket = uint64_t;

    MainThreadDispatcher() = default;
    // Waits until every promised job has been handed over (so no worker still holds this
    // dispatcher), then drops every job that has not run.
    ~MainThreadDispatcher();
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

    // Any thread. The caller makes sure the dispatcher outlives the call.
    void Post(Job job);

    // Main thread. Promises a job due at `dueRealSeconds` (the world clock's RealTime).
    Ticket Expect(double dueRealSeconds);
    // Any thread, exactly once per ticket, also when the work failed (hand over a job that
    // reports the failure): a drain that reaches the due time waits for it. After the call the
    // worker must not touch the dispatcher again.
    void Fulfil(Ticket ticket, Job job);

    // Main thread, once per frame (World::BeginFrame). `realNow` is the clock's RealTime.
    void Drain(double realNow);

    // Jobs posted or promised that have not run yet. Main thread.
    std::size_t PendingCount() const;

private:
    struct Promise {
        Ticket ticket = 0;
        double due = 0.0;
        bool fulfilled = false;
        Job job;
    };

    mutable std::mutex m_Mutex;
    std::condition_variable m_HandedOver;
    std::vector<Job> m_Posted;
    std::vector<Promise> m_Promises;
    std::vector<Job> m_Ready;  // main thread only: the jobs of the drain in progress
    Ticket m_NextTicket = 1;
};

}  // namespace Engine
