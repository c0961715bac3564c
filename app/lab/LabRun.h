#pragma once
// Plays a lab run's games on worker threads. Each game is a pure function of its seed (the lab
// touches no engine world, singleton or global), so the threads share only the read-only data
// and the hand-out of tasks, and the results are the same whatever the number of threads.
//
// Games are handed back one by one, in a fixed order, as they finish: a run of any length keeps
// only the few games between the oldest one still playing and the newest one done.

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
    BotSpec bot{BotKind::Greedy};
    int maxDrops = 0;
};

// Plays every game of `plan` for each data set of `sets` (the same seeds for each), on
// plan.jobs threads. The tasks are game 0 of every set, then game 1 of every set, and so on;
// `onGame(set, record)` receives each finished game on the calling thread in exactly that order
// (and may keep nothing of it). `stop` is read before each task: once set, no new task starts,
// the running ones end and are handed back, so the games played are always a prefix of the
// tasks. `onProgress(done)` is called on the calling thread about ten times a second and once at
// the end. Returns the number of games played per set.
std::vector<int> RunLab(const std::vector<const LabData*>& sets, const LabPlan& plan,
                        const std::atomic<bool>& stop,
                        const std::function<void(size_t set, GameRecord&& record)>& onGame,
                        const std::function<void(int done)>& onProgress);

}  // namespace Tessel
