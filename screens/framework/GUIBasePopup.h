#pragma once
// A framework popup that slides its content panel from `configures.startPos` to `endPos` on
// the way in and back on the way out, with the eases and times of its PopupAnimationConfigures,
// while its shadow (the image on its own object unless set) fades between 0 and the alpha the
// shadow had when first seen. The app runs at 60 frames per second while it animates and at 30
// once it rests (after hiding: 30 in the "Home" scene, else 60).

#include <memory>

#include "engine/tween/TweenHandle.h"
#include "screens/framework/BaseScreen.h"
#include "screens/framework/PopupAnimationConfigures.h"

namespace Engine {
class Image;
class RectTransform;
class Transform;
}  // namespace Engine

namespace ScreenMgr {

class GUIBasePopup : public BaseScreen {
public:
    static constexpr int kAnimatingFrameRate = 60;
    static constexpr int kRestingFrameRate = 30;
    static constexpr const char* kHomeSceneName = "Home";

    // Scene settings.
    Engine::RectTransform* popupContent = nullptr;
    std::shared_ptr<const PopupAnimationConfigures> configures;

    Engine::RectTransform* VRectTransform();
    Engine::Transform& VTransform();

    void OnAnimationIn() override;
    void OnAnimationOut() override;
    void OnAnimationInEnd() override;
    void OnAnimationOutEnd() override;

    // The shadow and the alpha it fades back to (tests and scene builders read them).
    Engine::Image* backgroundShadow() const { return m_backgroundShadow; }
    void SetBackgroundShadow(Engine::Image* shadow) { m_backgroundShadow = shadow; }
    float normalShadowAlpha() const { return m_normalShadowAlpha; }

protected:
    void OnDestroy() override;

private:
    // Takes the shadow from the object when none is set and remembers its alpha once.
    void FetchShadow();
    void SetFrameRate(int framesPerSecond);

    Engine::RectTransform* m_rectTransform = nullptr;
    Engine::Transform* m_transform = nullptr;
    Engine::Image* m_backgroundShadow = nullptr;
    float m_normalShadowAlpha = 0.f;
    bool m_hasNormalShadowAlpha = false;
    Engine::TweenHandle m_contentTween;
    Engine::TweenHandle m_shadowTween;
};

}  // namespace ScreenMgr
