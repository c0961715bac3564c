/*
 * Each frame computes one scale from the world clock and applies it to every FILLED_HIGHLIGHT
 * cell, so all tiles beat in step and no per-cell timer is kept.
 */
#include "board/LinePreviewPulse.h"

#include <cmath>

#include "board/Board.h"
#include "board/GridElement.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Tessel {

float LinePreviewPulse::ScaleAt(double seconds) {
    constexpr double kTwoPi = 6.283185307179586;
    const double phase = std::fmod(seconds, static_cast<double>(PERIOD_SECONDS)) / PERIOD_SECONDS;
    // The cosine term rises from 0 to 1 and back over a beat: at 0.15 s the scale is 0.93, at 0.3
    // s 0.86, at 0.6 s 1 again.
    return 1.f - DEPTH * static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * phase));
}

void LinePreviewPulse::Awake() {
    // A board given through SetBoard beforehand takes precedence.
    if (m_Board == nullptr)
        m_Board = GetGameObject().GetComponent<Board>();
}

void LinePreviewPulse::LateUpdate() {
    if (m_Board == nullptr)
        return;
    const float scale = ScaleAt(GetWorld().GetClock().Time());
    for (int x = 0; x < Board::GRID_SIZE; ++x) {
        for (int y = 0; y < Board::GRID_SIZE; ++y) {
            GridElement* cell = m_Board->GetElement(x, y);
            if (cell == nullptr || cell->state() != GridElementState::FILLED_HIGHLIGHT)
                continue;
            if (Engine::Transform* tile = cell->foregroundTransform())
                tile->SetLocalScale({scale, scale, 1.f});
        }
    }
}

void LinePreviewPulse::Release() {
    m_Board = nullptr;
}

}  // namespace Tessel
