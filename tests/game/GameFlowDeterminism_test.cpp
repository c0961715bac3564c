// The seed decides the game: the same seed and the same drops give the same board, tray and
// score, whatever else the process did before, and whatever the effects drew (the sound switch
// decides whether voices are drawn at all).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;
using Testing::TempDir;

constexpr int kDrops = 24;

// The bot's drops on a fresh data folder; the board, tray and score documents after them.
std::string PlayWithSeed(uint64_t seed, bool sound = true) {
    TempDir dir;
    GameSession game({.dataDir = dir.Path(), .seed = seed, .sound = sound});
    EXPECT_TRUE(game.StartPlaying());
    std::string firstTray = game.Spawner().GetBlocksData();
    // A first drop that clears a row and a column: two lines play the voice, which draws its
    // clip at random when the sound is on.
    for (int i = 1; i < Board::GRID_SIZE; ++i) {
        game.Fill(i, 0);
        game.Fill(0, i);
    }
    game.SetSlot(0, "Block_1");
    game.Drop(0, 0, 0);
    EXPECT_TRUE(game.Settle());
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

// Effects draw from their own stream: with the sound off no voice is drawn, and still the same
// pieces are dealt.
TEST(GameFlowDeterminism, TheSoundSwitchDoesNotChangeTheDeals) {
    EXPECT_EQ(PlayWithSeed(5, /*sound=*/false), PlayWithSeed(5, /*sound=*/true));
}

}  // namespace
}  // namespace Tessel
