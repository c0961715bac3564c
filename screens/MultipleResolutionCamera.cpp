/*
 * Sets an orthographic camera's size from its current aspect, through bands tested from widest to
 * narrowest.
 */
#include "screens/MultipleResolutionCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "foundation/Logger.h"

namespace Tessel {

float MultipleResolutionCamera::OrthographicSizeFor(float aspect) {
    // Going from wide to narrow, each test needs only its lower bound: 1080 x 2340 gives about
    // 0.4615, fails the first two and gets 9.61.
    if (aspect >= 0.55f)
        return 8.02f;
    if (aspect >= 0.47f)
        return 9.3f;
    if (aspect >= 0.46f)
        return 9.61f;
    if (aspect >= 0.44f)
        return 9.85f;
    return 9.24f;
}

void MultipleResolutionCamera::Initialize() {
    if (m_Camera == nullptr)
        m_Camera = GetGameObject().GetComponent<Engine::Camera>();
    if (m_Camera == nullptr) {
        Logger::w({"MultipleResolutionCamera:", GetGameObject().Name(),
                   "has no Camera; add it to the camera's object or set one"});
        return;
    }
    m_Camera->SetOrthographicSize(OrthographicSizeFor(m_Camera->aspect()));
}

}  // namespace Tessel
