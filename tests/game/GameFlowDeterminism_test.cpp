// The seed decides the game: the same seed and the same drops give the same board, tray and
// score, whatever else the process did before.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;
using Testing::TempDir;

constexpr int kDrops = 24;

// The bot's drops on a fresh data folder; the board, tray and score documents after them.
std::string PlayWithSeed(uint64_t seed) {
    TempDir dir;
    GameSession game(dir.Path(), seed);
    EXPECT_TRUE(game.StartPlaying());
    std::string firstTray = game.Spawner().GetBlocksData();
    int drops = 0;
    while (drops < kDrops && game.BotDrop())
        ++drops;
    return "first tray " + firstTray + "\ndrops " + std::to_string(drops) + "\nboard " +
           game.GameBoard().GetBoardData() + "\ntray " + game.Spawner().GetBlocksData() +
           "\nscore " + std::to_string(game.Score().currentScore()) + "\nstate " +
           std::to_string(static_cast<int>(game.Game().State()));
}

TEST(GameFlowDeterminism, TheSameSeedAndDropsGiveTheSameGame) {
    const std::string first = PlayWithSeed(5);
    const std::string second = PlayWithSeed(5);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("drops " + std::to_string(kDrops)), std::string::npos)
        << "the game ended early; pick another seed\n"
        << first;
    // The comparison is not trivially true: another seed deals another game.
    EXPECT_NE(PlayWithSeed(6), first);
}

}  // namespace
}  // namespace Tessel
