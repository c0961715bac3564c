// The ad manager's per-frame cost with its four network adapters while all three requests wait
// for an answer (the networks never answer, so each routine polls its provider every frame), as
// a ratio to a world without the manager measured in the same run ("vs_empty_world"), and the
// heap allocations it makes per frame (the target is none).

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "sdk/ads/AdServiceSettings.h"
#include "sdk/ads/SimulatedAdService.h"

namespace {

// Far below a frame, so that no provider's 15 s run out while the benchmark runs: the routines
// stay in their wait.
constexpr double kStep = 1e-7;
constexpr int kWarmUpFrames = 120;
constexpr int kReferenceFrames = 200000;

// This thread's CPU seconds: the machine may be busy with other work, and the ratio below
// should not move with it.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double SecondsPerStep(Engine::World& world, int frames) {
    const double start = ThreadSeconds();
    for (int i = 0; i < frames; ++i)
        world.Step(kStep);
    return (ThreadSeconds() - start) / frames;
}

void BM_AdManagerWaitingFrame(benchmark::State& state) {
    Engine::Resources::SetRoot(TESSEL_RESOURCE_DIR);
    Sdk::AdServiceSettings never;
    std::string error;
    Sdk::AdServiceSettings::ApplyFillOption("all=never", never, error);
    Sdk::SimulatedAdService::Shared().SetSettings(never);
    Tessel::PrefsUtils::DeleteKey(Tessel::Consts::PREFS_AD_PRIORITY_SETTINGS);
    Tessel::PrefsUtils::DeleteKey(Tessel::Consts::PREFS_AD_ID_SETTINGS);

    // The reference: the same world with one idle object, stepped alone.
    double reference = 0.0;
    {
        Engine::World empty;
        empty.CreateObject("Idle");
        empty.Step(kStep);
        reference = SecondsPerStep(empty, kReferenceFrames);
    }

    Engine::World world;
    auto& ads = world.CreateObject("Ads").AddComponent<Tessel::AdManager>();
    world.Step(kStep);
    ads.Init();
    ads.RequestBanner();
    ads.RequestInterstitial();
    ads.RequestRewardedVideo();
    for (int i = 0; i < kWarmUpFrames; ++i)
        world.Step(kStep);
    const double managerStep = SecondsPerStep(world, kReferenceFrames);

    const uint64_t before = Bench::AllocationCount();
    for (auto _ : state)
        world.Step(kStep);
    const uint64_t allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["vs_empty_world"] = reference > 0.0 ? managerStep / reference : 0.0;
    state.counters["waiting_requests"] = (ads.IsRequestingBanner() ? 1 : 0) +
                                         (ads.IsRequestingInterstitial() ? 1 : 0) +
                                         (ads.IsRequestingRewardedVideo() ? 1 : 0);
    world.Destroy(ads.GetGameObject());
    world.Step(kStep);
    Sdk::SimulatedAdService::Shared().Reset();
    Sdk::SimulatedAdService::Shared().SetSettings({});
}
BENCHMARK(BM_AdManagerWaitingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
