/*
 * Bundles the board document, the tray document and both scores into one value and carries it
 * between the live objects, the preferences store, JSON text and an observer. Write and Read use
 * the same four keys, so what one stores the other finds. Write does not call Notify; whoever
 * commits a moment has to announce it separately.
 */
#include "game/SettledGame.h"

#include <nlohmann/json.hpp>

#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/ScoreController.h"

namespace Tessel {

namespace {
// Built on first use, so setting or notifying the observer does not depend on the initialization
// order of globals.
SettledGame::Observer& TheObserver() {
    static SettledGame::Observer observer;
    return observer;
}
}  // namespace

SettledGame SettledGame::Capture(const Board& board, const BlockSpawner& spawner,
                                 const ScoreController& score) {
    return {board.GetBoardData(), spawner.GetBlocksData(), score.currentScore(), score.highScore()};
}

SettledGame SettledGame::NewGame(int highScore) {
    return {"", "", 0, highScore};
}

void SettledGame::Write() const {
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, board);
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, tray);
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, lastScore);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, highScore);
}

SettledGame SettledGame::Read() {
    return {PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, ""),
            PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, ""),
            PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, 0),
            PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0)};
}

std::string SettledGame::ToJson() const {
    const nlohmann::json line = {
        {"board", board}, {"tray", tray}, {"lastScore", lastScore}, {"highScore", highScore}};
    return line.dump();
}

void SettledGame::SetObserver(Observer observer) {
    TheObserver() = std::move(observer);
}

// Calling an empty std::function would throw, hence the test first.
void SettledGame::Notify(const SettledGame& settled) {
    if (TheObserver())
        TheObserver()(settled);
}

}  // namespace Tessel
