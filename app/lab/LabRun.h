#pragma once
// Plays a lab run's games on worker threads. Each game is a pure function of its seed (the lab
// touches no engine world, singleton or global), so the threads share only the read-only data
// and an index counter, and the results are the same whatever the number of threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/lab/LabGame.h"

namespace Tessel {

struct LabPlan {
    int games = 0;
    uint64_t seed = 0;  // game i plays seed + i
    int jobs = 1;
    BotKind bot = BotKind::Greedy;
    int maxDrops = 0;
};

// One data set's games, by index (game i has seed plan.seed + i). `played[i]` is false for a
// game a stop left unplayed.
struct LabResults {
    std::vector<GameRecord> games;
    std::vector<uint8_t> played;  // bytes, not vector<bool>: workers write their own flags

    int PlayedCount() const;
};

// Plays every game of `plan` for each data set of `sets` (the same seeds for each), on
// plan.jobs threads. Games are handed out interleaved across the sets, so a stop leaves them
// about equally far. `stop` is read before each game: once set, no new game starts and the
// call returns when the running ones end. `onProgress(done)` is called on the calling thread
// about ten times a second and once at the end.
std::vector<LabResults> RunLab(const std::vector<const LabData*>& sets, const LabPlan& plan,
                               const std::atomic<bool>& stop,
                               const std::function<void(int done)>& onProgress);

}  // namespace Tessel
