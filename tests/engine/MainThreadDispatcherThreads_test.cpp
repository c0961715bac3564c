// Work handed back from worker threads runs on the main thread at the frame's drain: posted jobs
// at the next drain in posting order, promised jobs at their due time, the drain waiting for a
// worker that is late, and a dispatcher that outlives every worker holding it. Also run under
// ThreadSanitizer (scripts/test).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/World.h"
#include "tests/support/FrameStep.h"

namespace Engine {
namespace {

TEST(MainThreadDispatcher, PostedJobsRunAtTheNextDrainOnTheDrainingThread) {
    MainThreadDispatcher dispatcher;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> ran;  // touched by jobs only, so on the main thread only
    std::vector<std::thread::id> ranOn;
    constexpr int kWorkers = 4;
    constexpr int kJobsEach = 50;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int j = 0; j < kJobsEach; ++j) {
                dispatcher.Post([&, value = w * 1000 + j] {
                    ran.push_back(value);
                    ranOn.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before a drain";
    dispatcher.Drain(0.0);
    ASSERT_EQ(ran.size(), static_cast<size_t>(kWorkers * kJobsEach));
    for (std::thread::id id : ranOn)
        EXPECT_EQ(id, mainThread);
    // Each worker's jobs keep their order.
    std::vector<int> next(kWorkers, 0);
    for (int value : ran) {
        const int w = value / 1000;
        EXPECT_EQ(value % 1000, next[static_cast<size_t>(w)]++) << "worker " << w;
    }
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(MainThreadDispatcher, PromisedJobRunsAtItsDueTimeWaitingForALateWorker) {
    MainThreadDispatcher dispatcher;
    int ran = 0;
    std::atomic<bool> mayFinish{false};
    const MainThreadDispatcher::Ticket ticket = dispatcher.Expect(0.5);
    std::thread worker([&] {
        // Finishes only once the main thread is at (or about to enter) the due drain.
        while (!mayFinish.load())
            std::this_thread::yield();
        dispatcher.Fulfil(ticket, [&ran] { ++ran; });
    });

    dispatcher.Drain(0.25);
    EXPECT_EQ(ran, 0) << "not due yet: the drain neither runs nor waits";
    mayFinish.store(true);
    dispatcher.Drain(0.5);
    EXPECT_EQ(ran, 1) << "the due drain waits for the worker";
    worker.join();
    dispatcher.Drain(1.0);
    EXPECT_EQ(ran, 1);
}

TEST(MainThreadDispatcher, EarlyAnswerWaitsForItsDueTimeAndPromisesRunInOrder) {
    MainThreadDispatcher dispatcher;
    std::vector<int> ran;
    const auto late = dispatcher.Expect(2.0);
    const auto early = dispatcher.Expect(1.0);
    const auto sameTime = dispatcher.Expect(1.0);
    std::thread worker([&] {
        dispatcher.Fulfil(late, [&ran] { ran.push_back(2); });
        dispatcher.Fulfil(sameTime, [&ran] { ran.push_back(12); });
        dispatcher.Fulfil(early, [&ran] { ran.push_back(11); });
    });
    worker.join();
    dispatcher.Drain(0.9);
    EXPECT_TRUE(ran.empty());
    dispatcher.Drain(1.0);
    EXPECT_EQ(ran, (std::vector<int>{11, 12})) << "in promising order, whatever the hand-over";
    dispatcher.Drain(5.0);
    EXPECT_EQ(ran, (std::vector<int>{11, 12, 2}));
}

TEST(MainThreadDispatcher, DestructionWaitsForWorkersAndDropsJobsThatDidNotRun) {
    auto ran = std::make_shared<int>(0);
    std::atomic<bool> mayFinish{false};
    std::thread worker;
    {
        MainThreadDispatcher dispatcher;
        const auto ticket = dispatcher.Expect(10.0);
        worker = std::thread([&dispatcher, &mayFinish, ticket, ran] {
            while (!mayFinish.load())
                std::this_thread::yield();
            dispatcher.Fulfil(ticket, [ran] { ++*ran; });
        });
        dispatcher.Post([ran] { ++*ran; });
        mayFinish.store(true);
    }  // waits for the worker's hand-over; TSan and ASan see no use after free
    worker.join();
    EXPECT_EQ(*ran, 0);
}

TEST(MainThreadDispatcher, TheWorldDrainsAtTheStartOfEachFrameByItsRealClock) {
    World world;
    std::vector<double> ranAt;
    const auto ticket = world.Dispatcher().Expect(0.095);
    std::thread worker([&] {
        world.Dispatcher().Fulfil(ticket, [&] { ranAt.push_back(world.GetClock().RealTime()); });
    });
    worker.join();
    world.Dispatcher().Post([&] { ranAt.push_back(-world.GetClock().RealTime()); });
    Tessel::Testing::StepFrames(world, 10);
    ASSERT_EQ(ranAt.size(), 2u);
    EXPECT_DOUBLE_EQ(ranAt[0], -1.0 / 60.0) << "a posted job runs in the first frame";
    EXPECT_NEAR(ranAt[1], 6.0 / 60.0, 1e-9)
        << "the promise runs in the first frame at or past its due time";
}

}  // namespace
}  // namespace Engine
