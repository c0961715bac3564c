/*
 * Links a catalogue entry to the counters and weight the dealer changes during a game. Settings
 * are copied, but the angle lists and the prefab are reached through pointers into the entry, so
 * adding or removing catalogue entries calls for new rules.
 */
#include "board/BlockSpawnRule.h"

#include "engine/core/Random.h"

namespace Tessel {

BlockSpawnRule BlockSpawnRule::FromData(const BlockData& data) {
    BlockSpawnRule rule;
    rule.id = data.id;
    rule.availableAngles = &data.availableAngles;
    rule.childrenCoordinatesByAngleList = &data.childrenCoordinateByAngleList;
    rule.availableFromSpawnCount = data.availableFromSpawnCount;
    rule.limitCountOnARow = data.limitCountOnARow;
    rule.isUniqueBlock = data.isUniqueBlock;
    // The address of the entry's own member, since pools tell templates apart by it.
    rule.prefab = &data.prefab;
    return rule;
}

BlockAngle BlockSpawnRule::GetRandomAngle(Engine::Random& random) const {
    // Returns before touching random, so an entry without angles uses up no draw.
    if (availableAngles == nullptr || availableAngles->empty()) {
        return BlockAngle::ANGLE_0;
    }
    const int index = random.Range(0, static_cast<int>(availableAngles->size()));
    return (*availableAngles)[static_cast<size_t>(index)];
}

const std::vector<GridCoordinate>& BlockSpawnRule::GetChildrenCoordinatesByAngle(
    BlockAngle angle) const {
    static const std::vector<GridCoordinate> kNone;
    if (childrenCoordinatesByAngleList == nullptr || childrenCoordinatesByAngleList->empty()) {
        return kNone;
    }
    if (availableAngles != nullptr) {
        for (size_t i = 0; i < availableAngles->size(); ++i) {
            // Pairs the two lists by position, not by the element's own angle field.
            if ((*availableAngles)[i] == angle && i < childrenCoordinatesByAngleList->size()) {
                return (*childrenCoordinatesByAngleList)[i].childrenCoordinate;
            }
        }
    }
    return childrenCoordinatesByAngleList->front().childrenCoordinate;
}

}  // namespace Tessel
