/*
 * Blends the width and height ratios into one scale.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_Match = std::clamp(match, 0.f, 1.f);
}

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f)
        return 1.f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Ratios 4 and 1 have logs 2 and 0, so match 0.5 gives 2^1 = 2, not the linear average 2.5.
    return std::exp2(Lerp(logWidth, logHeight, std::clamp(match, 0.f, 1.f)));
}

}  // namespace Engine
