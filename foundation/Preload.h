#pragma once
// The only component of the first scene: it loads the game scene.

#include "foundation/BaseBehaviour.h"

namespace Tessel {

class Preload : public BaseBehaviour {
public:
    static constexpr const char* kGameSceneName = "GamePlay";

protected:
    void Awake() override;
};

}  // namespace Tessel
