#pragma once
// One settled moment of a game: what a restart restores. A drop is settled before it is made and
// again once its result stands (cells filled, lines cleared, tray refilled, points and bonus
// counted); everything in between is animation, and no save ever sees it. The game manager keeps
// the last settled moment and commits it whole, so the board, the tray with its deal count and
// both scores on disk always belong to the same moment.
//
// An observer (the app's --settled-log test mode) is told every moment just before it is
// committed, so a kill test can check what a restart finds against what was settled.

#include <functional>
#include <string>

namespace Tessel {

class Board;
class BlockSpawner;
class ScoreController;

struct SettledGame {
    std::string board;  // board document; "" for no saved board
    std::string tray;   // tray document; "" for no saved tray (a fresh deal at the next start)
    int lastScore = 0;
    int highScore = 0;

    bool operator==(const SettledGame&) const = default;

    // The moment the live game stands at.
    static SettledGame Capture(const Board& board, const BlockSpawner& spawner,
                               const ScoreController& score);
    // A game that is over or not begun: nothing to restore, only the best score kept.
    static SettledGame NewGame(int highScore);

    // Writes the four values into the preferences store (not committed here).
    void Write() const;
    // The four values as the store holds them now.
    static SettledGame Read();
    // One line of JSON: {"board":...,"tray":...,"lastScore":N,"highScore":N}.
    std::string ToJson() const;

    using Observer = std::function<void(const SettledGame&)>;
    // Told every moment just before it is committed; empty: nobody.
    static void SetObserver(Observer observer);
    static void Notify(const SettledGame& settled);
};

}  // namespace Tessel
