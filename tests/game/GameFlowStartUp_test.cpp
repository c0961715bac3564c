// Start-up of the real game scene on the headless backend: the state machine's path to Playing,
// the first tray, and the one "Open_app" event per start.

#include <gtest/gtest.h>

#include <vector>

#include "sdk/firebase/FirebaseAnalytics.h"
#include "services/LogEvents.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;
using Testing::TempDir;

// Analytics with Firebase reported ready, so every event the game logs is recorded here.
class RecordedAnalytics {
public:
    RecordedAnalytics() {
        LogEvents::SetFirebaseReadyCheck([] { return true; });
        Sdk::FirebaseAnalytics::Install(&m_Firebase);
    }
    ~RecordedAnalytics() {
        LogEvents::SetFirebaseReadyCheck(nullptr);
        Sdk::FirebaseAnalytics::Install(nullptr);
    }
    int Count(const std::string& name) const {
        int count = 0;
        for (const Sdk::RecordedEvent& event : m_Firebase.Recorder().Events())
            count += event.name == name ? 1 : 0;
        return count;
    }

private:
    Sdk::FirebaseAnalyticsStandIn m_Firebase;
};

TEST(GameFlowStartUp, StartUpReachesPlayingOnceWithAFullTrayAndOneOpenAppEvent) {
    RecordedAnalytics analytics;
    TempDir dir;
    GameSession game(dir.Path());
    ASSERT_TRUE(game.RunUntil([] { return GameManager::s_InstanceExists(); }));
    EXPECT_EQ(game.Game().State(), GameState::StartUp);

    // Every state the frame step sees, with the task state, until a drag is taken.
    std::vector<std::pair<GameState, TaskState>> path;
    ASSERT_TRUE(game.RunUntil([&] {
        const std::pair<GameState, TaskState> now{game.Game().State(), game.Game().GetTaskState()};
        if (path.empty() || path.back() != now)
            path.push_back(now);
        return game.Targets().ReadyForDrag();
    }));
    const std::vector<std::pair<GameState, TaskState>> expected = {
        {GameState::StartUp, TaskState::Idle},
        {GameState::StartUp, TaskState::Running},
        {GameState::Playing, TaskState::Idle}};
    EXPECT_EQ(path, expected);

    for (int slot = 0; slot < 3; ++slot) {
        const Block* block = game.Spawner().GetBlock(slot);
        ASSERT_NE(block, nullptr) << "slot " << slot;
        EXPECT_FALSE(block->Id().empty());
    }
    EXPECT_EQ(game.Spawner().spawnedCount(), 3);
    EXPECT_TRUE(game.Input().CanTouch());
    EXPECT_EQ(game.Score().currentScore(), 0);
    EXPECT_EQ(Testing::FilledCells(game.GameBoard()).size(), 0u);

    // A while later nothing has started again.
    game.RunFrames(600);
    EXPECT_EQ(game.Game().State(), GameState::Playing);
    EXPECT_EQ(game.Game().GetTaskState(), TaskState::Idle);
    EXPECT_EQ(analytics.Count("Open_app"), 1);
}

// The next start of the app on the same data logs its own "Open_app".
TEST(GameFlowStartUp, EveryStartLogsOpenAppOnce) {
    RecordedAnalytics analytics;
    TempDir dir;
    for (int start = 1; start <= 2; ++start) {
        GameSession game(dir.Path());
        ASSERT_TRUE(game.StartPlaying());
        game.RunFrames(60);
        EXPECT_EQ(analytics.Count("Open_app"), start);
    }
}

}  // namespace
}  // namespace Tessel
