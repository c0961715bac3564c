/*
 * Shows an on/off state by moving a knob, cross-fading its two faces and setting a coloured word.
 * Configure writes the final values directly, while AnimateOn and AnimateOff share Animate, which
 * starts tweens towards the same ends. Both paths go through BindParts first, so past that check
 * they use the parts without further tests.
 */
#include "screens/GUIToggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

Engine::Color Face(float alpha) {
    return Engine::Color::White().WithAlpha(alpha);
}

}  // namespace

float GUIToggle::Width() {
    if (m_RectTrans == nullptr)
        m_RectTrans = GetGameObject().GetComponent<Engine::RectTransform>();
    return m_RectTrans != nullptr ? m_RectTrans->rect().width : 0.f;
}

// A switch 88 wide gives 44 - 5 = 39 here and -39 in OffKnotX; a width under 10 would swap the two
// sides.
float GUIToggle::OnKnotX() {
    return Width() * 0.5f - KNOT_INSET;
}

float GUIToggle::OffKnotX() {
    return -Width() * 0.5f + KNOT_INSET;
}

void GUIToggle::Configure(bool isOn) {
    if (!BindParts("Configure"))
        return;
    m_InfoText->SetText(isOn ? kConfiguredOnText : kOffText);
    m_InfoText->SetColor(isOn ? m_OnColor : m_OffColor);
    m_OnKnotImage->SetColor(Face(isOn ? 1.f : 0.f));
    m_OffKnotImage->SetColor(Face(isOn ? 0.f : 1.f));
    m_KnotRectTrans->SetAnchoredPosition({isOn ? OnKnotX() : OffKnotX(), 0.f});
}

void GUIToggle::AnimateOn() {
    Animate(true);
}

void GUIToggle::AnimateOff() {
    Animate(false);
}

void GUIToggle::Animate(bool on) {
    if (!BindParts(on ? "AnimateOn" : "AnimateOff"))
        return;
    // Each animation starts from the opposite look, whatever the faces showed before.
    m_OnKnotImage->SetColor(Face(on ? 0.f : 1.f));
    m_OffKnotImage->SetColor(Face(on ? 1.f : 0.f));
    // The faces were just reset, but the label colour and the knob run from their current values,
    // so a flip in mid-slide goes on from where the knob is.
    Engine::TweenFade(*m_OnKnotImage, on ? 1.f : 0.f, ANIMATION_DURATION);
    Engine::TweenFade(*m_OffKnotImage, on ? 0.f : 1.f, ANIMATION_DURATION);
    Engine::TweenTextColor(*m_InfoText, on ? m_OnColor : m_OffColor, ANIMATION_DURATION);
    Engine::TweenAnchorPosX(*m_KnotRectTrans, on ? OnKnotX() : OffKnotX(), ANIMATION_DURATION);
    m_InfoText->SetText(on ? kAnimatedOnText : kOffText);
}

bool GUIToggle::BindParts(const char* operation) {
    // Called for its side effect: it looks up the switch's rectangle, which the test below needs.
    Width();
    if (m_RectTrans != nullptr && m_KnotRectTrans != nullptr && m_OnKnotImage != nullptr &&
        m_OffKnotImage != nullptr && m_InfoText != nullptr)
        return true;
    Logger::e({"Switch", GetGameObject().Name(), operation,
               "skipped: set its rectangle, knob, both knob faces and the label first"});
    return false;
}

void GUIToggle::OnDestroy() {
    m_KnotRectTrans = nullptr;
    m_OnKnotImage = nullptr;
    m_OffKnotImage = nullptr;
    m_InfoText = nullptr;
    m_RectTrans = nullptr;
}

}  // namespace Tessel
