#pragma once
// A pair of cell indices. On the board: x is the column (0 at the left edge .. 7 at the right),
// y the row (0 at the bottom .. 7 at the top). In a piece: the offset of a cell from the piece's
// first cell, x to the right and y upwards. A small value type, always copied.

#include <cstdint>

namespace Tessel {

struct GridCoordinate {
    int32_t x = 0;
    int32_t y = 0;

    constexpr GridCoordinate() = default;
    constexpr GridCoordinate(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    // True when both components are equal.
    constexpr bool Compare(const GridCoordinate& other) const {
        return x == other.x && y == other.y;
    }
    constexpr bool operator==(const GridCoordinate&) const = default;
};

}  // namespace Tessel
