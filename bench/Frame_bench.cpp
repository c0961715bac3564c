// Cost of one world frame with many live routines and tweens, and the heap allocations that a
// frame makes once everything has warmed up (the target is none).
//
// The binary's global operator new and delete are replaced by counting versions below (counted in
// bench/AllocationCounter.h, which the other benchmarks read too), so the "allocs_per_frame"
// counter sees every allocation made inside the timed loop.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

// Every form of new ends in one of two counting allocators and every form of delete in one free,
// so the counter rises once per request on any thread and never falls. Nothing resets it, which is
// why readers take the difference of two readings. Each benchmark builds its own World, fills it
// with endless routines, looping tweens or both, or passes a callback that starts short tweens,
// and hands it to RunFrames. That steps the world through untimed warm-up frames first and then
// through the timed loop.
std::atomic<uint64_t> Bench::g_Allocations{0};

namespace {

using Bench::g_Allocations;

void* CountedAlloc(std::size_t size) {
    // Counted before the malloc, so a failed request counts too. Relaxed order is enough because
    // only the total matters and no other data is published through it.
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing operators would take for exhausted memory, so
    // an empty request asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t alignment) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 gives
    // 163 / 64 * 64 = 128. Size zero stays zero here and becomes one whole alignment unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

// Out of line: inlined into a delete expression, a bare free() trips the compiler's
// new/delete pairing check.
[[gnu::noinline]] void CountedFree(void* p) noexcept {
    // free takes null as well as blocks from malloc and aligned_alloc, so aligned and plain
    // deletes can share this path.
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
// The nothrow forms pass a null on to the caller, where the plain forms throw bad_alloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = CountedAlignedAlloc(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = CountedAlignedAlloc(size, alignment))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    CountedFree(p);
}

namespace {

using namespace Engine;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLive = 1000;
// Two simulated seconds at kFrame, longer than the longest looping move (0.99 s), so the first
// restarts fall outside the count.
constexpr int kWarmUpFrames = 120;

Routine WaitEveryFrame() {
    for (;;)
        co_await NextFrame{};
}

// The waits game routines use, one kind per routine.
Routine WaitMixed(const Clock& clock, int kind) {
    for (;;) {
        switch (kind % 4) {
            case 0:
                co_await NextFrame{};
                break;
            case 1:
                co_await WaitSeconds(0.07f);
                break;
            case 2:
                co_await WaitRealSeconds(0.1f);
                break;
            default:
                // from is captured anew on each pass, so every wait ends two frames after it
                // began. The clock is held by reference and must outlive the routine.
                co_await WaitUntil(
                    [&clock, from = clock.FrameCount()] { return clock.FrameCount() >= from + 2; });
                break;
        }
    }
}

void StartRoutines(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            world.GetScheduler().Start(WaitEveryFrame());
        } else {
            // Only odd i arrive here, so i / 2 turns 1, 3, 5, 7 into kinds 0, 1, 2, 3 and all four
            // waits get equal shares. Passing i itself would reach only kinds 1 and 3.
            world.GetScheduler().Start(WaitMixed(world.GetClock(), i / 2));
        }
    }
}

void StartLoopingMoves(World& world, int count) {
    // Runs before the first tween starts, with a figure 64 above the number of moves: 1064 for
    // 1000.
    world.Tweens().Init({kDefaultEase, static_cast<size_t>(count) + 64});
    for (int i = 0; i < count; ++i) {
        GameObject& object = world.CreateObject("mover");
        const float x = static_cast<float>(i % 40);
        object.GetTransform().SetLocalPosition({x, 0.f, 0.f});
        // Durations run from 0.5 to 0.99 s in steps of 0.01, which spreads the restarts over many
        // frames instead of bunching them in one.
        TweenLocalMove(object.GetTransform(), {x, 5.f, 0.f},
                       0.5f + 0.01f * static_cast<float>(i % 50))
            .SetEase(static_cast<Ease>(i % kEaseCount))
            .SetLoops(-1, LoopType::Restart);
    }
}

// Warms up, then times whole frames and counts the allocations made inside the timed loop.
template <class PerFrame>
void RunFrames(benchmark::State& state, World& world, PerFrame perFrame) {
    // Runs the same callback and step as the timed loop, so that storage which grows on first use
    // does so before the count begins.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        perFrame();
        world.Step(kFrame);
    }
    const uint64_t before = g_Allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        perFrame();
        world.Step(kFrame);
    }
    // Read before state.counters is touched, since adding a counter can itself allocate.
    const uint64_t allocations = g_Allocations.load(std::memory_order_relaxed) - before;
    // An average over the timed frames: one allocation in every ten frames shows as 0.1.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_SchedulerFrame(benchmark::State& state) {
    World world;
    StartRoutines(world, kLive);
    RunFrames(state, world, [] {});
    // None of these routines ever finishes, so a value below kLive would mean the timed frames
    // carried less load than intended.
    state.counters["routines"] = static_cast<double>(world.GetScheduler().RunningCount());
}
BENCHMARK(BM_SchedulerFrame)->Unit(benchmark::kMicrosecond);

void BM_TweenFrame(benchmark::State& state) {
    World world;
    StartLoopingMoves(world, kLive);
    RunFrames(state, world, [] {});
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

void BM_SchedulerAndTweensFrame(benchmark::State& state) {
    World world;
    StartRoutines(world, kLive);
    StartLoopingMoves(world, kLive);
    RunFrames(state, world, [] {});
}
BENCHMARK(BM_SchedulerAndTweensFrame)->Unit(benchmark::kMicrosecond);

// Short tweens and sequences created and finished every frame, with small completion
// callbacks: once the slot pool is warm this allocates nothing either.
void BM_TweenChurnFrame(benchmark::State& state) {
    World world;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 64; ++i)
        objects.push_back(&world.CreateObject("cell"));
    int completed = 0;
    // Runs on across frames. Nine objects are used per frame, so one of the 64 comes round again
    // after about seven frames (0.118 s), later than the 0.1 s that its tween or sequence lasts.
    size_t next = 0;
    RunFrames(state, world, [&] {
        for (int i = 0; i < 8; ++i) {
            Transform& node = objects[next++ % objects.size()]->GetTransform();
            TweenScale(node, 0.f, 0.1f).SetId("cell_clean").OnComplete([&completed] {
                ++completed;
            });
        }
        Transform& node = objects[next++ % objects.size()]->GetTransform();
        // Shrinks, counts, grows back and counts again, so each finished sequence adds two to
        // completed; with the eight single tweens, a frame's work adds ten in all.
        Tweens()
            .CreateSequence(&node.GetGameObject())
            .Append(TweenScale(node, 0.f, 0.05f))
            .AppendCallback([&completed] { ++completed; })
            .Append(TweenScale(node, 1.f, 0.05f))
            .OnComplete([&completed] { ++completed; });
    });
    benchmark::DoNotOptimize(completed);
    // A snapshot after the last frame of the tweens still in flight, not an average.
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
}
BENCHMARK(BM_TweenChurnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
