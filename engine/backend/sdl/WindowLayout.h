#pragma once
// Window geometry for the desktop build, kept free of SDL so that it can be tested without a
// window: the phone-shaped default size, and the letterbox that places the game frame inside the
// window.

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

// Width over height of a modern phone held upright (9:19.5).
constexpr float kPhoneAspect = 9.f / 19.5f;
// Share of the usable display height the default window takes.
constexpr float kDefaultWindowHeightShare = 0.9f;

// The largest window of the given aspect (width / height) whose height is `heightShare` of the
// usable display area and that fits its width. Whole pixels, never below 1x1.
inline Vec2 DefaultWindowSize(Vec2 usable, float aspect = kPhoneAspect,
                              float heightShare = kDefaultWindowHeightShare) {
    float height = std::floor(usable.y * heightShare);
    float width = std::floor(height * aspect);
    if (width > usable.x * heightShare) {
        width = std::floor(usable.x * heightShare);
        height = std::floor(width / aspect);
    }
    return {std::max(width, 1.f), std::max(height, 1.f)};
}

// Where a frame of `content` pixels is drawn inside `output` pixels: as large as fits with its
// aspect kept, centred, bars on the other axis. Origin top-left, whole pixels.
inline Rect LetterboxRect(Vec2 output, Vec2 content) {
    if (content.x <= 0.f || content.y <= 0.f || output.x <= 0.f || output.y <= 0.f)
        return {0.f, 0.f, std::max(output.x, 0.f), std::max(output.y, 0.f)};
    const float scale = std::min(output.x / content.x, output.y / content.y);
    const float width = std::round(content.x * scale);
    const float height = std::round(content.y * scale);
    return {std::floor((output.x - width) * 0.5f), std::floor((output.y - height) * 0.5f), width,
            height};
}

// A point in output pixels as a point of the content frame drawn at `letterbox`. Points on the
// bars map outside 0..content, as a finger off the screen's edge would.
inline Vec2 OutputToContent(Vec2 point, Rect letterbox, Vec2 content) {
    if (letterbox.width <= 0.f || letterbox.height <= 0.f)
        return point;
    return {(point.x - letterbox.x) * content.x / letterbox.width,
            (point.y - letterbox.y) * content.y / letterbox.height};
}

// How the window reports positions, for turning them into game-frame pixels. Mouse positions
// come in window points, finger positions normalised to 0..1 over the window; on a HiDPI screen
// a point covers several output pixels.
struct PointerSpace {
    Vec2 windowPoints;  // window size in points
    Vec2 outputPixels;  // drawable size in pixels
    Vec2 content;       // game frame in pixels; empty: the output itself

    Vec2 Content() const { return content.x > 0.f && content.y > 0.f ? content : outputPixels; }
    Vec2 FromOutputPixel(Vec2 pixel) const {
        return OutputToContent(pixel, LetterboxRect(outputPixels, Content()), Content());
    }
    Vec2 FromWindowPoint(Vec2 point) const {
        const float sx = windowPoints.x > 0.f ? outputPixels.x / windowPoints.x : 1.f;
        const float sy = windowPoints.y > 0.f ? outputPixels.y / windowPoints.y : 1.f;
        return FromOutputPixel({point.x * sx, point.y * sy});
    }
    Vec2 FromNormalized(Vec2 normalized) const {
        return FromOutputPixel({normalized.x * outputPixels.x, normalized.y * outputPixels.y});
    }
};

}  // namespace Engine
