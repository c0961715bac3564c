/*
 * Keeps the playfield inside the free vertical band of the screen by zooming the camera out and
 * moving it. LateUpdate gathers the screen, safe area and extent each frame and runs Fit only when
 * they differ from the last fitted set. Fit takes the band in pixels from Band, derives size and
 * shift, then stretches the backdrop over the new view.
 */
#include "screens/PlayfieldFit.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace Tessel {

PlayfieldFit::Inputs PlayfieldFit::CurrentInputs() const {
    Inputs inputs;
    inputs.screen = m_Camera->ScreenSize();
    inputs.safeArea = {0.f, 0.f, inputs.screen.x, inputs.screen.y};
    if (const Engine::Platform* platform = GetWorld().GetPlatform()) {
        const Engine::Rect safe = platform->SafeArea();
        if (safe.width > 0.f && safe.height > 0.f)
            inputs.safeArea = safe;
    }
    if (m_Extent)
        inputs.extent = m_Extent();
    return inputs;
}

// Returns the band's top in x and its bottom in y, in pixels growing downwards.
Engine::Vec2 PlayfieldFit::Band() const {
    if (m_Camera == nullptr)
        return {};
    const Inputs inputs = CurrentInputs();
    const Engine::Rect& safe = inputs.safeArea;
    const float bar = m_BarCanvas != nullptr ? m_BarHeight * m_BarCanvas->scaleFactor() : 0.f;
    const float strip = m_StripHeight ? m_StripHeight(safe) : 0.f;
    return {safe.y + bar + kMarginPixels, safe.y + safe.height - strip - kMarginPixels};
}

void PlayfieldFit::LateUpdate() {
    if (m_Camera == nullptr || !m_Extent)
        return;
    if (m_FittedFor != CurrentInputs())
        Fit();
}

void PlayfieldFit::Fit() {
    if (m_Camera == nullptr || !m_Extent)
        return;
    // Captured once, before the first resize; reading it again later would start from an already
    // enlarged size and the zoom would build up.
    if (m_BaseSize <= 0.f)
        m_BaseSize = m_Camera->orthographicSize();
    // Stored before the early return below, so unusable inputs are not retried until they change.
    m_FittedFor = CurrentInputs();
    const float screenHeight = m_FittedFor->screen.y;
    const Extent extent = m_FittedFor->extent;
    const Engine::Vec2 band = Band();
    const float bandHeight = band.y - band.x;
    if (screenHeight <= 0.f || bandHeight <= 0.f || extent.top <= extent.bottom ||
        m_BaseSize <= 0.f)
        return;

    // Zoom out only as far as the band needs.
    float size = m_BaseSize;
    // Height in pixels at base zoom: 14 units at size 8 on a 1280 screen give 1120; a 1000 band
    // then needs size 8.96.
    const float contentAtBase = (extent.top - extent.bottom) * screenHeight / (2.f * m_BaseSize);
    if (contentAtBase > bandHeight)
        size = m_BaseSize * contentAtBase / bandHeight;
    const float pixelsPerUnit = screenHeight / (2.f * size);

    // Where the playfield would be with the camera at rest (screen y grows downwards).
    const float top = screenHeight * 0.5f - extent.top * pixelsPerUnit;
    const float bottom = screenHeight * 0.5f - extent.bottom * pixelsPerUnit;
    float shift = 0.f;  // pixels to move the playfield down
    // Zoomed content is exactly as tall as the band, so centring aligns both ends; otherwise it
    // moves only as far as it overlaps.
    if (size > m_BaseSize)
        shift = (band.x + band.y) * 0.5f - (top + bottom) * 0.5f;
    else if (top < band.x)
        shift = band.x - top;
    else if (bottom > band.y)
        shift = band.y - bottom;

    m_Camera->SetOrthographicSize(size);
    // Moving the camera up moves the world down on screen.
    const Engine::Vec3 at{0.f, shift / pixelsPerUnit, m_Camera->GetTransform().LocalPosition().z};
    m_Camera->GetTransform().SetLocalPosition(at);
    if (m_Backdrop != nullptr && m_BackdropSize.x > 0.f && m_BackdropSize.y > 0.f) {
        const float viewHeight = 2.f * size;
        const float viewWidth = viewHeight * m_Camera->aspect();
        // The larger ratio covers both axes; the smaller would leave uncovered strips.
        const float scale = std::max(viewWidth / m_BackdropSize.x, viewHeight / m_BackdropSize.y);
        m_Backdrop->SetLocalPosition({at.x, at.y, m_Backdrop->LocalPosition().z});
        m_Backdrop->SetLocalScale({scale, scale, 1.f});
    }
}

}  // namespace Tessel
