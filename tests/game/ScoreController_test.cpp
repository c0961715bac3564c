// Scoring: the line bonus table, points per drop, the highscore rule, and what is stored when.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/FloatingScore.h"
#include "game/ScoreController.h"

using namespace Tessel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

// The fallback of -100 is a value no test here stores, so a missing key cannot pass for the stored
// 0 that the lose and replay tests expect.
int StoredLast() {
    return PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, -100);
}
int StoredHigh() {
    return PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, -100);
}

// A score controller on a fresh in-memory store, with every display update recorded.
class ScoreControllerTest : public ::testing::Test {
protected:
    // Setting the listener records nothing by itself: the load test expects two pairs after two
    // loads, with no extra one in front.
    void SetUp() override {
        PrefsUtils::Detach();
        PrefsUtils::DeleteAll();
        score = &world.CreateObject("Score").AddComponent<ScoreController>();
        score->SetScoreChangedListener(
            [this](int current, int high) { shown.emplace_back(current, high); });
    }
    // The preferences are static, so whatever a test stored would still be there for the next one.
    void TearDown() override { PrefsUtils::DeleteAll(); }

    // Writes the preferences behind the controller's back; its own numbers change only once
    // LoadSavedData runs.
    void Store(int last, int high) {
        PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, last);
        PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, high);
    }

    Engine::World world;
    ScoreController* score = nullptr;
    // The (current, high) pairs in the order they were reported. Tests clear it to look at one
    // call alone.
    std::vector<std::pair<int, int>> shown;
};

}  // namespace

TEST(ScoreBonus, GrowsWithTheLinesClearedAtOnce) {
    // Up to five lines the bonus is 10 * n * (n + 1) / 2, so 5 lines give 150. From six on it is
    // 40 a line: 6 give 240 and 16 give 640. Zero and negative counts give 0.
    const std::pair<int, int> table[] = {{-1, 0},  {0, 0},   {1, 10},  {2, 30},  {3, 60},
                                         {4, 100}, {5, 150}, {6, 240}, {7, 280}, {16, 640}};
    for (const auto& [lines, bonus] : table)
        EXPECT_EQ(ScoreController::GetScoreByBrokenRowColCount(lines), bonus) << lines << " lines";
}

TEST(FloatingScoreText, IsAPlusASpaceAndTheNumber) {
    EXPECT_EQ(FloatingScore::FormatScore(30), "+ 30");
    EXPECT_EQ(FloatingScore::FormatScore(0), "+ 0");
    EXPECT_EQ(FloatingScore::FormatScore(1040), "+ 1040");
}

TEST_F(ScoreControllerTest, ADropScoresItsCellsPlusTheLineBonus) {
    struct Case {
        int cells;
        int lines;
        int total;
    };
    // Nine cells and five lines make 9 + 150 = 159. The totals must keep rising, because Reset
    // keeps the record and each case expects its own total to be the new highscore.
    const Case cases[] = {{3, 0, 3}, {3, 1, 13}, {3, 2, 33}, {9, 5, 159}, {5, 6, 245}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells, " << c.lines << " lines");
        score->Reset();
        score->AddScore(c.cells);  // the placement flow adds the cells at once...
        // This fixture sets no score prefab, so the bonus has to be counted even when there is no
        // text to show.
        if (c.lines > 0)
            score->AddScoreText(c.lines, {0.f, 0.f, 0.f});  // ...and the bonus after landing
        EXPECT_EQ(score->currentScore(), c.total);
        EXPECT_EQ(score->highScore(), c.total);
    }
}

TEST_F(ScoreControllerTest, TheHighscoreFollowsOnlyWhenExceeded) {
    Store(0, 20);
    score->LoadSavedData();
    score->AddScore(19);
    EXPECT_EQ(score->highScore(), 20);
    score->AddScore(1);
    EXPECT_EQ(score->highScore(), 20) << "equalling the record leaves it";
    score->AddScore(1);
    EXPECT_EQ(score->highScore(), 21);
    EXPECT_EQ(score->currentScore(), 21);
    // One pair comes from the load and one from each AddScore. The last shows both numbers already
    // updated, so the listener runs after the highscore is raised.
    EXPECT_THAT(shown, ElementsAre(Pair(0, 20), Pair(19, 20), Pair(20, 20), Pair(21, 21)));
    EXPECT_EQ(StoredHigh(), 20) << "adding points stores nothing";
}

TEST_F(ScoreControllerTest, LoadReadsBothStoredScoresAndAFreshInstallReadsZero) {
    score->LoadSavedData();
    EXPECT_EQ(score->currentScore(), 0);
    EXPECT_EQ(score->highScore(), 0);
    Store(12, 80);
    score->LoadSavedData();
    EXPECT_EQ(score->currentScore(), 12);
    EXPECT_EQ(score->highScore(), 80);
    EXPECT_THAT(shown, ElementsAre(Pair(0, 0), Pair(12, 80)));
}

TEST_F(ScoreControllerTest, ABadStoredScoreReadsAsZeroWithAWarning) {
    // Two different kinds of bad value, a negative number and a text, each of which costs one
    // warning.
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, -5);
    PrefsUtils::SetString(Consts::PREFS_HIGH_SCORE, "lots");
    ScopedLogCapture log;
    score->LoadSavedData();
    EXPECT_EQ(score->currentScore(), 0);
    EXPECT_EQ(score->highScore(), 0);
    EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), 2u);
}

TEST_F(ScoreControllerTest, ALostGameStoresZeroAndTheRecordButKeepsTheDisplay) {
    Store(0, 10);
    score->LoadSavedData();
    score->AddScore(25);
    // Drops the pairs from the load and the added points, so that the check below is about
    // HandleLose alone.
    shown.clear();
    score->HandleLose();
    EXPECT_EQ(score->currentScore(), 0);
    EXPECT_EQ(score->highScore(), 25);
    EXPECT_EQ(StoredLast(), 0);
    EXPECT_EQ(StoredHigh(), 25);
    EXPECT_THAT(shown, IsEmpty()) << "the top bar keeps the lost game's numbers";
}

// A record beaten in the game that a replay ends stands and is stored, whether a focus loss
// stored it before or not (a replay used to read the old record back and drop the new one).
TEST_F(ScoreControllerTest, AReplayKeepsARecordAndStoresIt) {
    for (const bool storedBefore : {false, true}) {
        SCOPED_TRACE(storedBefore ? "stored before the replay" : "never stored");
        // Loading 10 also replaces the 25 left by the first pass, so 25 beats the record again in
        // the second.
        Store(0, 10);
        score->LoadSavedData();
        score->AddScore(25);
        if (storedBefore)
            Store(25, 25);
        shown.clear();
        score->Reset();
        EXPECT_EQ(score->currentScore(), 0);
        EXPECT_EQ(score->highScore(), 25);
        EXPECT_EQ(StoredLast(), 0);
        EXPECT_EQ(StoredHigh(), 25);
        // Unlike HandleLose, Reset does report: the display goes to 0 and keeps the new record.
        EXPECT_THAT(shown, ElementsAre(Pair(0, 25)));
    }
}
