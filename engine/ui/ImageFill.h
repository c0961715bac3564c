#pragma once
// The part of an image's rectangle that a fill amount uncovers, as a convex polygon with texture
// coordinates, for Image to draw. Linear fills grow from one edge; the radial fill sweeps around
// the centre from one edge's midpoint, measuring angles as if the rectangle were square (so a
// quarter of the amount always uncovers a quarter of the rectangle).

#include "engine/core/Math.h"

namespace Engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where the fill starts, per method (Image::SetFillOrigin takes the int).
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin360 { Bottom, Right, Top, Left };

struct FillPoint {
    Vec2 position;  // in the rectangle's space (y up)
    Vec2 uv;        // texture coordinates, v down
};

inline constexpr int kMaxFillPoints = 8;

// Writes the polygon into `out` (kMaxFillPoints entries) and returns its point count: 0 when
// the amount uncovers nothing, 4 for a quad, up to 7 for a radial fan (point 0 is the centre).
// Amounts are clamped to 0..1; 1 gives the whole rectangle for every method. `clockwise` is the
// radial sweep's direction on screen.
int BuildFill(const Rect& rect, FillMethod method, int origin, bool clockwise, float amount,
              FillPoint* out);

}  // namespace Engine
