/*
 * Asks the world for the game scene when the component awakes.
 */
#include "foundation/Preload.h"

namespace Tessel {

void Preload::Awake() {
    GetWorld().LoadScene(kGameSceneName);
}

}  // namespace Tessel
