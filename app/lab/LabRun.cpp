#include "app/lab/LabRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Tessel {

namespace {

// How far, in tasks per worker, the newest task may run ahead of the oldest one not yet handed
// back: enough that a long game does not idle the other workers for long, small enough that
// the waiting games' deal lists stay a few megabytes.
constexpr int AHEAD_PER_WORKER = 32;

}  // namespace

std::vector<int> RunLab(const std::vector<const LabData*>& sets, const LabPlan& plan,
                        const std::atomic<bool>& stop,
                        const std::function<void(size_t set, GameRecord&& record)>& onGame,
                        const std::function<void(int done)>& onProgress) {
    const int workers = std::max(1, plan.jobs);
    const int tasks = plan.games * static_cast<int>(sets.size());
    const int ahead = AHEAD_PER_WORKER * workers;
    // Finished games waiting for their turn, in a ring indexed by task.
    std::vector<std::optional<GameRecord>> ring(static_cast<size_t>(ahead));
    std::mutex mutex;
    std::condition_variable changed;
    int nextTask = 0;    // the next task to hand out
    int handedBack = 0;  // tasks given to onGame
    int running = workers;
    std::atomic<int> done{0};

    auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                return stop.load() || nextTask >= tasks || nextTask < handedBack + ahead;
            });
            if (stop.load() || nextTask >= tasks)
                break;
            const int task = nextTask++;
            lock.unlock();
            const size_t set = static_cast<size_t>(task) % sets.size();
            const uint64_t game = static_cast<uint64_t>(task) / sets.size();
            GameRecord record = PlayLabGame(*sets[set], plan.bot, plan.seed + game, plan.maxDrops);
            done.fetch_add(1, std::memory_order_relaxed);
            lock.lock();
            ring[static_cast<size_t>(task % ahead)] = std::move(record);
            changed.notify_all();
        }
        --running;
        changed.notify_all();
    };

    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    std::vector<int> played(sets.size(), 0);
    {
        std::unique_lock lock(mutex);
        auto lastProgress = std::chrono::steady_clock::now();
        for (;;) {
            std::optional<GameRecord>& slot = ring[static_cast<size_t>(handedBack % ahead)];
            if (handedBack < nextTask && slot) {
                GameRecord record = std::move(*slot);
                slot.reset();
                const size_t set = static_cast<size_t>(handedBack) % sets.size();
                ++handedBack;
                changed.notify_all();
                lock.unlock();
                ++played[set];
                if (onGame)
                    onGame(set, std::move(record));
                lock.lock();
            } else if (running == 0 && handedBack >= nextTask) {
                break;
            } else {
                changed.wait_for(lock, std::chrono::milliseconds(100));
                // A stop comes from a signal handler, which cannot notify: pass it on here.
                if (stop.load())
                    changed.notify_all();
            }
            const auto now = std::chrono::steady_clock::now();
            if (onProgress && now - lastProgress >= std::chrono::milliseconds(100)) {
                lastProgress = now;
                lock.unlock();
                onProgress(done.load());
                lock.lock();
            }
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    if (onProgress)
        onProgress(done.load());
    return played;
}

}  // namespace Tessel
