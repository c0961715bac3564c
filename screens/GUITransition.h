#pragma once
// The full-screen fade that covers a change of phase (loading screen to play, the reset after a
// game over): Show fades a black image in over 0.2 s, the caller does its work while the screen
// is black, Hide fades it out over 0.2 s. While shown the image also stops every touch. Between
// uses the image is disabled.
//
// Call order: the scene builder sets the image (full screen, on a canvas drawn above every other
// screen), the game manager calls Configure once, then Show / Hide in pairs. Main thread only.

#include "engine/core/Component.h"
#include "engine/routine/Callback.h"

namespace Engine {
class Image;
}

namespace Tessel {

class GUITransition : public Engine::Component {
public:
    static constexpr float ANIMATION_DURATION = 0.2f;

    // The image must live on this object or below it.
    void SetShadowImage(Engine::Image* image) { m_ShadowImage = image; }

    // Disables the image and makes it transparent black.
    void Configure();
    // Enables the image and fades it to opaque over 0.2 s, then calls `onCompleted` once.
    void Show(Engine::Callback onCompleted);
    // Fades the image out over 0.2 s, then calls `onCompleted` once and disables the image.
    void Hide(Engine::Callback onCompleted);

    Engine::Image* shadowImage() const { return m_ShadowImage; }

protected:
    void OnDestroy() override { m_ShadowImage = nullptr; }

private:
    // Without the image the callback runs at once, so a waiting routine never stalls.
    bool HasShadow(const char* operation, Engine::Callback& onCompleted);

    Engine::Image* m_ShadowImage = nullptr;
};

}  // namespace Tessel
