// The saved board as a restart reads it from the store, onto the live board.

#include "board/Board.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Board& board = *Fuzz::Game().board();
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, Fuzz::AsText(data, size));
    board.ResetAllElements();
    board.LoadBoardData();
    (void)board.GetBoardData();
    return 0;
}
