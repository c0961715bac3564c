#pragma once
// The screens of the "Home" scene that need something to animate them: the framework's Popup,
// TweenedScreen and SimpleTweenScreen leave their transitions to whoever animates them, and
// these are the scene's tweens for them. Plus a label that shows the popup queue.

#include <string>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "screens/framework/Popup.h"
#include "screens/framework/SimpleTweenScreen.h"
#include "screens/framework/TweenedScreen.h"

namespace Engine {
class Text;
}

namespace ScreenMgr {
class ScreenManager;
}

namespace Tessel {

// Grows its panel (the object's second child, which Popup collapses) in with a bounce and
// shrinks it away. Each screen here keeps its running tween: shown again while animating out,
// it stops that tween and turns back from where it is.
class HomeMessagePopup : public ScreenMgr::Popup {
public:
    static constexpr float kInSeconds = 0.3f;
    static constexpr float kOutSeconds = 0.2f;
    void OnAnimationIn() override;
    void OnAnimationOut() override;

private:
    Engine::TweenHandle m_Tween;
};

// Grows its children back one after another, and fades out.
class HomeTweenedScreen : public ScreenMgr::TweenedScreen {
public:
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kStaggerSeconds = 0.07f;
    static constexpr float kFadeSeconds = 0.25f;
    void OnAnimationIn() override;
    void OnAnimationOut() override;

private:
    Engine::TweenHandle m_Fade;
};

// Slides in from the right and out to the left by one screen width.
class HomeSlideScreen : public ScreenMgr::SimpleTweenScreen {
public:
    static constexpr float kSlideSeconds = 0.35f;
    static constexpr float kScreenWidth = 720.f;
    void OnAnimationIn() override;
    void OnAnimationOut() override;

private:
    Engine::TweenHandle m_Slide;
};

// Shows the manager's popup queue ("Queue: Alpha > Beta"); rewrites its text only when the
// queue changes.
class PopupQueueLabel : public Engine::Component {
public:
    ScreenMgr::ScreenManager* manager = nullptr;
    Engine::Text* label = nullptr;

protected:
    void LateUpdate() override;

private:
    std::vector<const ScreenMgr::BaseScreen*> m_Shown;
    bool m_Written = false;
};

}  // namespace Tessel
