// The balance lab's speed: games per second on one core for each bot, and how a run scales
// with worker threads (games per second per thread against one thread, measured in the same
// benchmark so the machine's load affects both alike).
//
//   build/release/bench/tessel_bench --benchmark_filter=Lab

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/lab/LabGame.h"
#include "app/lab/LabRun.h"

namespace {

using Tessel::BotKind;
using Tessel::LabData;

const LabData& GameData() {
    static const std::unique_ptr<LabData> data = [] {
        std::string error;
        auto loaded = LabData::Load(std::string(TESSEL_RESOURCE_DIR) + "/data", error);
        if (!loaded)
            throw std::runtime_error(error);
        return loaded;
    }();
    return *data;
}

void BM_LabGame(benchmark::State& state) {
    const auto bot = static_cast<BotKind>(state.range(0));
    const LabData& data = GameData();
    uint64_t seed = 1;
    int64_t drops = 0;
    for (auto _ : state) {
        const Tessel::GameRecord game = Tessel::PlayLabGame(data, bot, seed++, 20000);
        drops += game.drops;
        benchmark::DoNotOptimize(game.score);
    }
    state.SetLabel(std::string(Tessel::BotName(bot)));
    state.counters["games_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drops_per_game"] = double(drops) / double(state.iterations());
}
BENCHMARK(BM_LabGame)->Arg(int(BotKind::Greedy))->Arg(int(BotKind::Random));
BENCHMARK(BM_LabGame)->Arg(int(BotKind::Lookahead))->Iterations(40);

double GamesPerSecond(int jobs, int games) {
    const Tessel::LabPlan plan{games, 1, jobs, BotKind::Greedy, 20000};
    const std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    const auto results = Tessel::RunLab({&GameData()}, plan, stop, nullptr, nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(results.data());
    return games / seconds;
}

// Weak scaling: J threads play J times the games of one thread.
void BM_LabScaling(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    constexpr int GAMES_PER_THREAD = 1500;
    const double single = GamesPerSecond(1, GAMES_PER_THREAD);
    double rate = 0;
    for (auto _ : state) {
        rate = GamesPerSecond(jobs, GAMES_PER_THREAD * jobs);
    }
    state.counters["games_per_s"] = rate;
    state.counters["per_thread_vs_one"] = rate / jobs / single;
}
BENCHMARK(BM_LabScaling)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
