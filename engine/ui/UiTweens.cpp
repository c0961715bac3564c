#include "engine/ui/UiTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {
Color GetTextColor(void* target) {
    return static_cast<Text*>(target)->color();
}
void SetTextColor(void* target, const Color& color) {
    static_cast<Text*>(target)->SetColor(color);
}
float GetTextAlpha(void* target) {
    return static_cast<Text*>(target)->color().a;
}
void SetTextAlpha(void* target, const float& alpha) {
    static_cast<Text*>(target)->SetAlpha(alpha);
}
}  // namespace

TweenHandle TweenTextColor(Text& text, Color end, float duration) {
    return text.GetWorld().Tweens().To<Color>(&text.GetGameObject(), &text, &GetTextColor,
                                              &SetTextColor, end, duration);
}

TweenHandle TweenTextAlpha(Text& text, float endAlpha, float duration) {
    return text.GetWorld().Tweens().To<float>(&text.GetGameObject(), &text, &GetTextAlpha,
                                              &SetTextAlpha, endAlpha, duration);
}

}  // namespace Engine
