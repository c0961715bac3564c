/*
 * Plays games on a pool of threads that claim task numbers from one atomic counter. Each game is
 * written to a slot of its own in results sized up front, so storing it needs no lock. The mutex
 * and condition variable serve only the count of running workers, which the calling thread watches
 * while it reports progress, before it joins them and returns.
 */
#include "app/lab/LabRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tessel {

int LabResults::PlayedCount() const {
    return static_cast<int>(std::count(played.begin(), played.end(), uint8_t{1}));
}

std::vector<LabResults> RunLab(const std::vector<const LabData*>& sets, const LabPlan& plan,
                               const std::atomic<bool>& stop,
                               const std::function<void(int done)>& onProgress) {
    std::vector<LabResults> results(sets.size());
    for (LabResults& result : results) {
        result.games.resize(static_cast<size_t>(plan.games));
        result.played.assign(static_cast<size_t>(plan.games), 0);
    }
    const int tasks = plan.games * static_cast<int>(sets.size());
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    int running = std::max(1, plan.jobs);

    auto work = [&] {
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                break;
            const int task = next.fetch_add(1, std::memory_order_relaxed);
            if (task >= tasks)
                break;
            // The set varies fastest: with 2 sets, task 5 is game 2 of set 1. An empty `sets`
            // gives no tasks, so this never divides by zero.
            const size_t set = static_cast<size_t>(task) % sets.size();
            const size_t game = static_cast<size_t>(task) / sets.size();
            results[set].games[game] =
                PlayLabGame(*sets[set], plan.bot, plan.seed + game, plan.maxDrops);
            results[set].played[game] = 1;
            done.fetch_add(1, std::memory_order_relaxed);
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < std::max(1, plan.jobs); ++i) {
        workers.emplace_back(work);
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(100));
            // The callback runs unlocked, so a slow one cannot hold up workers that are finishing.
            lock.unlock();
            if (onProgress)
                onProgress(done.load());
            lock.lock();
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (onProgress)
        onProgress(done.load());
    return results;
}

}  // namespace Tessel
