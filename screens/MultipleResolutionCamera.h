#pragma once
// Picks the game camera's orthographic size (half the visible world height) from the screen's
// aspect (width / height), once, when it wakes. The sizes come in bands chosen for the phones
// the game was laid out on:
//
//   aspect >= 0.55          8.02   (9:16 and squatter, tablets)
//   0.47 <= aspect < 0.55   9.3    (9:18)
//   0.46 <= aspect < 0.47   9.61   (9:19.5)
//   0.44 <= aspect < 0.46   9.85   (9:20)
//   aspect < 0.44           9.24   (9:21 and taller: smaller than the band above)
//
// A screen that changes shape later (a turned phone, a resized window) picks the size again.
//
// Contract: sits on the camera's object; the camera is taken from that object when none was
// set.

#include "foundation/BaseBehaviour.h"

namespace Engine {
class Camera;
}  // namespace Engine

namespace Tessel {

class MultipleResolutionCamera : public BaseBehaviour {
public:
    // Scene setting; null takes the camera on the same object when waking.
    void SetCamera(Engine::Camera* camera) { m_Camera = camera; }
    Engine::Camera* camera() const { return m_Camera; }

    // Sets the camera's size for the screen it shows now (what waking does). A scene builder
    // that reads the camera's size before the build ends calls it itself.
    void Initialize();

    // The orthographic size for a screen of this width / height.
    static float OrthographicSizeFor(float aspect);

protected:
    void Awake() override { Initialize(); }
    void OnScreenResized() override { Initialize(); }
    void Release() override { m_Camera = nullptr; }

private:
    Engine::Camera* m_Camera = nullptr;
};

}  // namespace Tessel
