/*
 * Builds the outline of the filled part of a rectangle, with texture coordinates. BuildFill
 * settles the empty and full cases first, so the per-method code sees only amounts strictly
 * between 0 and 1. Linear methods shrink the rectangle and go through Quad, and Radial builds a
 * fan around the centre.
 */
#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

FillPoint PointAt(const Rect& rect, Vec2 position) {
    // Coordinates are measured across the whole rectangle, so a partial fill crops the texture
    // instead of squeezing it. v is flipped because positions run y up: the bottom edge gets v =
    // 1.
    const float u = rect.width != 0.f ? (position.x - rect.x) / rect.width : 0.f;
    const float v = rect.height != 0.f ? 1.f - (position.y - rect.y) / rect.height : 0.f;
    return {position, {u, v}};
}

int Quad(const Rect& whole, const Rect& part, FillPoint* out) {
    out[0] = PointAt(whole, {part.x, part.y + part.height});
    out[1] = PointAt(whole, {part.x + part.width, part.y + part.height});
    out[2] = PointAt(whole, {part.x + part.width, part.y});
    out[3] = PointAt(whole, {part.x, part.y});
    return 4;
}

// The point of the square (-1..1)^2 boundary in direction `degrees`, mapped onto the rectangle.
Vec2 BoundaryPoint(const Rect& rect, float degrees) {
    const float radians = degrees * kDegToRad;
    const float dx = std::cos(radians);
    const float dy = std::sin(radians);
    // Stretches the unit direction until its larger part is 1. At 45 degrees both parts are about
    // 0.707, so reach is about 1.414 and the point lands on the corner.
    const float reach = 1.f / std::max(std::fabs(dx), std::fabs(dy));
    const Vec2 centre = rect.Center();
    return {centre.x + dx * reach * rect.width * 0.5f, centre.y + dy * reach * rect.height * 0.5f};
}

int Radial(const Rect& rect, int origin, bool clockwise, float amount, FillPoint* out) {
    static constexpr float kStartDegrees[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom right top left
    static constexpr float kCornerDegrees[4] = {45.f, 135.f, 225.f, 315.f};
    // An origin outside 0..3 is clamped to the nearest valid one, which keeps the table lookup in
    // range.
    const float start = kStartDegrees[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.f;
    const float direction = clockwise ? -1.f : 1.f;  // clockwise on screen turns y-up angles down

    // Corners crossed by the sweep, by their distance from the start along the sweep.
    float crossed[4];
    int crossedCount = 0;
    for (float corner : kCornerDegrees) {
        // Adding 720 keeps the dividend positive, as fmod keeps its sign. From the bottom (-90)
        // clockwise, the 225 corner gives -315 + 720 = 405, so 45. With amount 0.25 the sweep is
        // 90, and this is the only corner crossed.
        float along = std::fmod((corner - start) * direction + 720.f, 360.f);
        if (along > 0.f && along < sweep)
            crossed[crossedCount++] = along;
    }
    // The fan needs its corners in sweep order, and the table order differs from it when going
    // clockwise or starting part way round.
    for (int i = 1; i < crossedCount; ++i) {  // at most four: insertion sort
        for (int j = i; j > 0 && crossed[j] < crossed[j - 1]; --j)
            std::swap(crossed[j], crossed[j - 1]);
    }

    int count = 0;
    // The fan must pivot on the centre, because past half the amount the outline is no longer
    // convex. Centre, start, up to four corners and end make at most 7 points.
    out[count++] = PointAt(rect, rect.Center());
    out[count++] = PointAt(rect, BoundaryPoint(rect, start));
    for (int i = 0; i < crossedCount; ++i)
        out[count++] = PointAt(rect, BoundaryPoint(rect, start + direction * crossed[i]));
    out[count++] = PointAt(rect, BoundaryPoint(rect, start + direction * sweep));
    return count;
}

}  // namespace

int BuildFill(const Rect& rect, FillMethod method, int origin, bool clockwise, float amount,
              FillPoint* out) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0.f || rect.width <= 0.f || rect.height <= 0.f)
        return 0;
    if (amount >= 1.f)
        return Quad(rect, rect, out);
    switch (method) {
        case FillMethod::Horizontal: {
            const float width = rect.width * amount;
            // Anchored right, a width of 100 at 0.25 covers x from 75 to 100.
            const float left = origin == static_cast<int>(OriginHorizontal::Right)
                                   ? rect.x + rect.width - width
                                   : rect.x;
            return Quad(rect, {left, rect.y, width, rect.height}, out);
        }
        case FillMethod::Vertical: {
            const float height = rect.height * amount;
            const float bottom = origin == static_cast<int>(OriginVertical::Top)
                                     ? rect.y + rect.height - height
                                     : rect.y;
            return Quad(rect, {rect.x, bottom, rect.width, height}, out);
        }
        case FillMethod::Radial360:
            return Radial(rect, origin, clockwise, amount, out);
    }
    return 0;
}

}  // namespace Engine
