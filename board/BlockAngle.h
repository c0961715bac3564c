#pragma once
// A piece's angle in degrees and the one rotation rule that maps a cell offset given at ANGLE_0
// to another angle. Each +90 step is a quarter turn clockwise on screen (x right, y up). The
// catalogue applies the rule to integer offsets, the live piece to real-valued cell positions.

#include <cstdint>

#include "board/GridCoordinate.h"
#include "engine/core/Math.h"

namespace Tessel {

// The underlying value is the angle in degrees; it is what the saved tray stores. A value read
// from a stored document is kept as it is, even when it is not one of the four below.
enum class BlockAngle : int32_t {
    ANGLE_0 = 0,
    ANGLE_90 = 90,
    ANGLE_180 = 180,
    ANGLE_270 = 270,
};

// Indexes the spawner's probability table.
enum class BlockDifficulty : int32_t {
    EASY = 0,
    MEDIUM = 1,
    HARD = 2,
    INTERMEDIATE = 3,
};

// The offset (x, y) given at ANGLE_0, turned to `angle`: 90 -> (y, -x), 180 -> (-x, -y),
// 270 -> (-y, x). Any other value leaves the offset unchanged. Reads no state.
template <typename V>
constexpr V RotateByAngle(const V& offset, BlockAngle angle) {
    switch (angle) {
        case BlockAngle::ANGLE_0:
            return offset;
        case BlockAngle::ANGLE_90:
            return V(offset.y, -offset.x);
        case BlockAngle::ANGLE_180:
            return V(-offset.x, -offset.y);
        case BlockAngle::ANGLE_270:
            return V(-offset.y, offset.x);
    }
    return offset;
}

constexpr GridCoordinate RotateCoordinate(GridCoordinate offset, BlockAngle angle) {
    return RotateByAngle(offset, angle);
}
constexpr Engine::Vec2 RotatePosition(Engine::Vec2 position, BlockAngle angle) {
    return RotateByAngle(position, angle);
}

// The angle that turns a shape from `from` to `to`: (to - from), plus 360 when negative. With
// both in 0..270 this is one of the four angles; other inputs give a value RotateByAngle ignores.
constexpr BlockAngle AngleDifference(BlockAngle from, BlockAngle to) {
    int32_t difference = static_cast<int32_t>(to) - static_cast<int32_t>(from);
    if (difference < 0) {
        difference += 360;
    }
    return static_cast<BlockAngle>(difference);
}

// The next angle of a clockwise quarter turn: (angle + 90) mod 360.
constexpr BlockAngle NextQuarterTurn(BlockAngle angle) {
    return static_cast<BlockAngle>((static_cast<int32_t>(angle) + 90) % 360);
}

}  // namespace Tessel
