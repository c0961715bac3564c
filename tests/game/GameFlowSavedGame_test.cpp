// A game in progress across a restart of the app on the same data folder, and starts on stored
// documents that are damaged in every way a file on a phone can be.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::DescribeSlot;
using Testing::FilledCells;
using Testing::GameSession;
using Testing::TempDir;

struct GameSnapshot {
    std::vector<std::string> cells;
    std::vector<std::string> slots;
    int spawnedCount = 0;
    int score = 0;
    int highScore = 0;
    bool operator==(const GameSnapshot&) const = default;
};

void PrintTo(const GameSnapshot& s, std::ostream* os) {
    *os << "cells " << ::testing::PrintToString(s.cells) << " slots "
        << ::testing::PrintToString(s.slots) << " dealt " << s.spawnedCount << " score " << s.score
        << "/" << s.highScore;
}

GameSnapshot Snapshot(const GameSession& game) {
    GameSnapshot s;
    s.cells = FilledCells(game.GameBoard());
    for (int slot = 0; slot < 3; ++slot)
        s.slots.push_back(DescribeSlot(game.Spawner(), slot));
    s.spawnedCount = game.Spawner().spawnedCount();
    s.score = game.Score().currentScore();
    s.highScore = game.Score().highScore();
    return s;
}

TEST(GameFlowSavedGame, AGameInProgressSurvivesARestartExactly) {
    TempDir dir;
    GameSnapshot before;
    {
        GameSession game(dir.Path(), 21);
        ASSERT_TRUE(game.StartPlaying());
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE(game.BotDrop()) << "drop " << i;
        // Seven drops leave the third tray with one empty slot; a turned piece in another.
        int empty = 0;
        for (int slot = 0; slot < 3; ++slot)
            empty += game.Spawner().GetBlock(slot) == nullptr ? 1 : 0;
        ASSERT_EQ(empty, 1);
        const int turned = game.Spawner().GetBlock(0) != nullptr ? 0 : 1;
        game.SetSlot(turned, "Block_14_1", BlockAngle::ANGLE_270, GridElementType::Green);
        game.RunFrames(15);
        before = Snapshot(game);
        ASSERT_GE(before.cells.size(), 8u);
        ASSERT_GT(before.score, 0);
        game.Focus(false);
    }  // the app is torn down here

    GameSession next(dir.Path(), 99);  // another seed: nothing restored may come from a deal
    ASSERT_TRUE(next.StartPlaying());
    EXPECT_EQ(Snapshot(next), before);
    for (int slot = 0; slot < 3; ++slot) {
        const Block* piece = next.Spawner().GetBlock(slot);
        if (piece == nullptr)
            continue;
        EXPECT_EQ(piece->GetTransform().Position(), piece->originalPosition()) << "slot " << slot;
        EXPECT_GT(piece->GetTransform().LocalScale().x, 0.f) << "shown";
    }
    // And the restored game plays on.
    ASSERT_TRUE(next.BotDrop());
    EXPECT_GT(next.Score().currentScore(), before.score);
}

// A start whose stored board and tray are damaged: the bad parts are skipped with warnings, the
// good parts are used, and the game starts and takes a drop.
struct BadDocument {
    const char* name;
    std::string board;
    std::string tray;
    std::vector<std::string> cells;  // filled cells after start-up
    const char* slot0;               // slot 0 after start-up; null: a fresh deal
};

void PrintTo(const BadDocument& c, std::ostream* os) {
    *os << c.name;
}

std::string ManyCells(int count) {
    std::string grid;
    for (int i = 0; i < count; ++i)
        grid += (i ? "," : "") + std::string(R"({"coordX":3,"coordY":4,"type":1})");
    return R"({"grid":[)" + grid + "]}";
}

std::string ManySlots(int count) {
    std::string blocks;
    for (int i = 0; i < count; ++i)
        blocks += (i ? "," : "") + std::string(R"({"id":"Block_1","type":2,"blockAngle":0})");
    return R"({"blocks":[)" + blocks + R"(],"spawnedCount":5})";
}

class GameFlowBadSavedGame : public ::testing::TestWithParam<BadDocument> {};

TEST_P(GameFlowBadSavedGame, StartsPlayableWithWarnings) {
    const BadDocument& c = GetParam();
    TempDir dir;
    dir.StoreString(Consts::PREFS_BOARD_SAVED_DATA, c.board);
    dir.StoreString(Consts::PREFS_BLOCK_SAVED_DATA, c.tray);
    ScopedLogCapture log;
    GameSession game(dir.Path());
    ASSERT_TRUE(game.StartPlaying());

    EXPECT_FALSE(log.Lines(Logger::Level::Warning).empty());
    EXPECT_TRUE(log.Lines(Logger::Level::Error).empty())
        << ::testing::PrintToString(log.Lines(Logger::Level::Error));
    EXPECT_EQ(FilledCells(game.GameBoard()), c.cells);
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_NE(game.Spawner().GetBlock(slot), nullptr) << "slot " << slot;
    if (c.slot0 != nullptr) {
        EXPECT_EQ(DescribeSlot(game.Spawner(), 0), c.slot0);
    }
    const int score = game.Score().currentScore();
    ASSERT_TRUE(game.BotDrop());
    EXPECT_GT(game.Score().currentScore(), score);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, GameFlowBadSavedGame,
    ::testing::Values(
        BadDocument{"NotJson", R"({"grid":[{"coordX":1,)", "blocks]]", {}, nullptr},
        BadDocument{"RootsOfTheWrongKind", "[1,2,3]", "\"Block_9\"", {}, nullptr},
        BadDocument{
            "FieldsOfTheWrongKind",
            R"({"grid":[7,{"coordX":"a","coordY":[],"type":{}},{"coordX":2,"coordY":5,"type":4}]})",
            R"({"blocks":{"id":"Block_1"},"spawnedCount":"many"})",
            // Non-numbers read as 0: the element of strings and arrays is cell (0, 0)
            // in colour 0.
            {"0,0:0", "2,5:4"},
            nullptr},
        BadDocument{
            "CellsOutsideTheBoard",
            R"({"grid":[{"coordX":8,"coordY":0,"type":1},{"coordX":-1,"coordY":3,"type":2},)"
            R"({"coordX":2,"coordY":99999999999,"type":3},{"coordX":6,"coordY":7,"type":3}]})",
            R"({"blocks":[{"id":"Block_4","type":3,"blockAngle":0}],"spawnedCount":4})",
            {"6,7:3"},
            "Block_4@0:3"},
        BadDocument{
            "UnknownShapesAndColours",
            R"({"grid":[{"coordX":1,"coordY":1,"type":42}]})",
            R"({"blocks":[{"id":"Block_Nope","type":17,"blockAngle":45},)"
            R"({"id":"Block_1","type":1,"blockAngle":0},{"id":"Block_1","type":1}],"spawnedCount":9})",
            {"1,1:1"},
            nullptr},
        BadDocument{"Huge", ManyCells(5000), ManySlots(5000), {}, nullptr},
        BadDocument{
            "HugeButUnderTheSizeLimit", ManyCells(200), ManySlots(100), {"3,4:1"}, "Block_1@0:2"},
        BadDocument{
            "TrayWithThreeEmptySlots",
            "{}",
            R"({"blocks":[{"id":"","type":-1,"blockAngle":0},{"id":"","type":-1,"blockAngle":0},)"
            R"({"id":"","type":-1,"blockAngle":0}],"spawnedCount":3})",
            {},
            nullptr}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return info.param.name; });

}  // namespace
}  // namespace Tessel
