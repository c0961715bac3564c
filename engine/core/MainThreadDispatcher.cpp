#include "engine/core/MainThreadDispatcher.h"

#include <cassert>
#include <utility>

namespace Engine {

namespace {
// Sixty steps of 1/60 s add up to a hair under one second; a promise due then is due.
constexpr double kDueTolerance = 1e-6;
}  // namespace

MainThreadDispatcher::~MainThreadDispatcher() {
    std::unique_lock lock(m_Mutex);
    m_HandedOver.wait(lock, [this] {
        for (const Promise& promise : m_Promises) {
            if (!promise.fulfilled)
                return false;
        }
        return true;
    });
}

void MainThreadDispatcher::Post(Job job) {
    std::lock_guard lock(m_Mutex);
    m_Posted.push_back(std::move(job));
}

MainThreadDispatcher::Ticket MainThreadDispatcher::Expect(double dueRealSeconds) {
    std::lock_guard lock(m_Mutex);
    const Ticket ticket = m_NextTicket++;
    m_Promises.push_back({ticket, dueRealSeconds, false, {}});
    return ticket;
}

void MainThreadDispatcher::Fulfil(Ticket ticket, Job job) {
    // Notify while holding the lock: the destructor may free the dispatcher as soon as the lock
    // is released after the last promise is kept.
    std::lock_guard lock(m_Mutex);
    for (Promise& promise : m_Promises) {
        if (promise.ticket == ticket) {
            assert(!promise.fulfilled && "Fulfil called twice for one ticket");
            promise.fulfilled = true;
            promise.job = std::move(job);
            m_HandedOver.notify_all();
            return;
        }
    }
    assert(false && "Fulfil of a ticket that Expect never gave out");
}

void MainThreadDispatcher::Drain(double realNow) {
    {
        std::unique_lock lock(m_Mutex);
        if (m_Posted.empty() && m_Promises.empty())
            return;
        m_Ready.swap(m_Posted);
        // Only the main thread adds promises, so the list keeps its shape while this waits.
        for (size_t i = 0; i < m_Promises.size();) {
            if (m_Promises[i].due > realNow + kDueTolerance) {
                ++i;
                continue;
            }
            m_HandedOver.wait(lock, [this, i] { return m_Promises[i].fulfilled; });
            m_Ready.push_back(std::move(m_Promises[i].job));
            m_Promises.erase(m_Promises.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (Job& job : m_Ready) {
        if (job)
            job();
    }
    m_Ready.clear();
}

std::size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(m_Mutex);
    return m_Posted.size() + m_Promises.size();
}

}  // namespace Engine
