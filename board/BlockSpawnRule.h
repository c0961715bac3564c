#pragma once
// The spawner's run-time form of one shape catalogue entry: the entry's spawn settings, its
// window counter and its weight in the latest draw. The angle lists are the catalogue entry's
// own (shared, not copied), so the catalogue must outlive the rules made from it.

#include <cstdint>
#include <string>
#include <vector>

#include "board/BlockAngle.h"
#include "board/BlockConfigures.h"
#include "board/GridCoordinate.h"

namespace Engine {
class Random;
struct Prefab;
}  // namespace Engine

namespace Tessel {

struct BlockSpawnRule {
    std::string id;
    const std::vector<BlockAngle>* availableAngles = nullptr;
    const std::vector<ChildrenCoordinateByAngle>* childrenCoordinatesByAngleList = nullptr;
    int32_t availableFromSpawnCount = 0;
    // Negative means no limit.
    int32_t limitCountOnARow = -1;
    // Deals of this shape since the last window reset.
    int32_t spawnedCountOnARow = 0;
    bool isUniqueBlock = false;
    // This shape's weight in the latest draw.
    float probability = 0.f;
    const Engine::Prefab* prefab = nullptr;

    // The rule for `data`, with the angle lists shared with it.
    static BlockSpawnRule FromData(const BlockData& data);

    // An available angle chosen uniformly; ANGLE_0 when the entry lists none.
    BlockAngle GetRandomAngle(Engine::Random& random) const;
    // The offsets at the first index where availableAngles holds `angle`; when it is not
    // available, those of the first element (empty when there is none). A dealt piece computes
    // its own offsets; this is the catalogue's stored answer.
    const std::vector<GridCoordinate>& GetChildrenCoordinatesByAngle(BlockAngle angle) const;
};

}  // namespace Tessel
