// The saved tray as a restart reads it from the store, into the live tray, then the fit test.

#include "board/BlockSpawner.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    GameManager& game = Fuzz::Game();
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, Fuzz::AsText(data, size));
    game.spawner()->LoadSavedBlocks();
    game.CheckAvailableSpaceForBlocks();
    (void)game.spawner()->GetBlocksData();
    return 0;
}
