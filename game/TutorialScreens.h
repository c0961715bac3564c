#pragma once
// Builds the tutorial's overlay and its controller:
//
//   Tutorial (stretched over its parent; carries the TutorialController)
//     Tutorial Layout (stretched; the overlay, inactive until a step shows)
//       Tutorial Highlight (the target rectangle; pivot in its middle)
//         Frame (the glowing frame image, laid slightly outside the rectangle)
//       Hand (the pointing hand; its pivot is the fingertip)
//
// Nothing in it takes touches: the pieces under the overlay stay draggable and the buttons
// around it pressable. Call once per game scene, while the scene is being built.

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace Engine {
class Camera;
class GameObject;
class Transform;
class World;
}  // namespace Engine

namespace Tessel {

class BlockConfigures;
class TutorialController;

struct TutorialScreenSettings {
    // Used only when the builder makes its own canvas (no parent given).
    int sortingOrder = 10;
    Engine::Vec2 referenceResolution{720.f, 1280.f};
    // Called with that canvas's object once it is made: the scene fits it to the screen's shape
    // there, as it fits every other canvas, so the hand keeps its size against the board.
    std::function<void(Engine::GameObject&)> onCanvasBuilt;

    std::string frameSprite = "art/ui/tutorial_frame.svg";
    // The frame's line lies this fraction of the image's size in from each side; the image is
    // widened so that the line runs along the edge of the target cells.
    float frameLineInset = 16.f / 256.f;

    std::string handSprite = "art/ui/hand.svg";
    Engine::Vec2 handSize{128.f, 160.f};  // canvas units, at scale 1
    // The fingertip as a fraction of the hand image (x from the left, y from the bottom).
    Engine::Vec2 handPivot{62.f / 160.f, 1.f - 10.f / 200.f};
};

// Creates the objects under `uiRoot` (a canvas or an element of one; null: a canvas of its own
// with a CanvasScaler at the settings' reference resolution, matching width) and returns the
// wired controller. `shapes` (the shape catalogue, for checking the tutorial files) and `camera`
// (the camera that shows the board; null: the main camera) must outlive the scene.
TutorialController& BuildTutorial(Engine::World& world, Engine::Transform* uiRoot,
                                  const BlockConfigures* shapes, const Engine::Camera* camera,
                                  const TutorialScreenSettings& settings = {});

}  // namespace Tessel
