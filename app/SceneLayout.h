#pragma once
// The game scene's layout as designers write it in resources/data/layout.json. Every value has
// a default, so a missing or damaged file still gives a playable scene (with an error line).

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace Tessel {

struct SceneLayout {
    static constexpr const char* RESOURCE_PATH = "data/layout.json";

    Engine::Color cameraBackground{0.063f, 0.078f, 0.2f, 1.f};
    std::string backgroundSprite = "art/background.svg";
    int backgroundSortingOrder = -100;

    Engine::Vec2 boardPosition{0.f, 0.f};
    float boardScale = 1.f;
    std::string boardFrameSprite = "art/board_background.svg";
    int boardFrameSortingOrder = -10;
    std::string cellSprite = "art/cell_empty.svg";
    int cellBackgroundSortingOrder = 0;
    int cellForegroundSortingOrder = 1;

    float trayRestingHeight = -6.3f;
    std::array<float, 3> traySlotX{-3.f, 0.f, 3.f};
    float trayBlockScale = 0.5f;
    float liftHeight = 3.5f;
    Engine::Vec2 touchAreaSize{3.f, 3.4f};

    std::string particleSprite = "art/particle.svg";
    int particlesPerCell = 8;
    int effectSortingOrder = 40;
    float effectFloorBelowCell = 1.6f;

    float floatingTextSize = 0.9f;
    int floatingTextSortingOrder = 60;
    // The "+ N" outline: its ink and how far (world units) the copies sit from the text.
    Engine::Color floatingTextOutline{0x1B / 255.f, 0x11 / 255.f, 0x50 / 255.f, 1.f};
    float floatingTextOutlineWidth = 0.07f;
    // The praise badge, drawn under the "+ N" so a bonus is never hidden.
    int praiseSortingOrder = 58;

    // Parses a layout document; false (and `error` set) when it is not one. Unknown keys are
    // ignored, missing ones keep their defaults.
    bool LoadFromJson(const std::string& text, std::string* error);
    // Loads RESOURCE_PATH, logging at error level and keeping the defaults when it is bad.
    static SceneLayout LoadFromResources();
};

}  // namespace Tessel
