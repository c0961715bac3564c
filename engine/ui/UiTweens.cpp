/*
 * Connects UI properties to the world's tween manager through pairs of plain getter and setter
 * functions. Each public function picks a pair and hands it to Start, which registers the tween
 * with the component's address as an untyped pointer and its game object as owner. The value type
 * is named at each call, while the component type is deduced from the argument. That deduced type
 * has to be the one the pair casts back to, as the compiler cannot check it through void*.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

Color GetGraphicColor(void* target) {
    // Valid only for a pointer that was a Graphic* when it became void*; a derived pointer may
    // differ in address from its Graphic base.
    return static_cast<Graphic*>(target)->color();
}
void SetGraphicColor(void* target, const Color& color) {
    static_cast<Graphic*>(target)->SetColor(color);
}
float GetGraphicAlpha(void* target) {
    return static_cast<Graphic*>(target)->alpha();
}
void SetGraphicAlpha(void* target, const float& alpha) {
    static_cast<Graphic*>(target)->SetAlpha(alpha);
}
float GetFill(void* target) {
    // Casts to Image, so this pair must be started with an Image&, not a Graphic&.
    return static_cast<Image*>(target)->fillAmount();
}
void SetFill(void* target, const float& amount) {
    static_cast<Image*>(target)->SetFillAmount(amount);
}
float GetGroupAlpha(void* target) {
    return static_cast<CanvasGroup*>(target)->alpha();
}
void SetGroupAlpha(void* target, const float& alpha) {
    static_cast<CanvasGroup*>(target)->SetAlpha(alpha);
}
Vec2 GetAnchorPos(void* target) {
    return static_cast<RectTransform*>(target)->anchoredPosition();
}
void SetAnchorPos(void* target, const Vec2& position) {
    static_cast<RectTransform*>(target)->SetAnchoredPosition(position);
}
float GetAnchorX(void* target) {
    return static_cast<RectTransform*>(target)->anchoredPosition().x;
}
void SetAnchorX(void* target, const float& x) {
    auto* rect = static_cast<RectTransform*>(target);
    // Reads y afresh at each write, so an X tween and a Y tween can run on one element together
    // without undoing each other.
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}
float GetAnchorY(void* target) {
    return static_cast<RectTransform*>(target)->anchoredPosition().y;
}
void SetAnchorY(void* target, const float& y) {
    auto* rect = static_cast<RectTransform*>(target);
    rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

// `target` is passed as the exact type the getter and setter cast back to.
template <class T, class Target>
TweenHandle Start(Target& target, T (*get)(void*), void (*set)(void*, const T&), const T& end,
                  float duration) {
    // `template` is required because the type of Tweens() depends on Target; without it the `<`
    // would parse as less-than.
    return target.GetWorld().Tweens().template To<T>(
        &target.GetGameObject(), static_cast<void*>(&target), get, set, end, duration);
}

}  // namespace

TweenHandle TweenColor(Graphic& graphic, Color end, float duration) {
    return Start<Color>(graphic, &GetGraphicColor, &SetGraphicColor, end, duration);
}

TweenHandle TweenFade(Graphic& graphic, float endAlpha, float duration) {
    return Start<float>(graphic, &GetGraphicAlpha, &SetGraphicAlpha, endAlpha, duration);
}

TweenHandle TweenFillAmount(Image& image, float endAmount, float duration) {
    return Start<float>(image, &GetFill, &SetFill, endAmount, duration);
}

TweenHandle TweenFade(CanvasGroup& group, float endAlpha, float duration) {
    return Start<float>(group, &GetGroupAlpha, &SetGroupAlpha, endAlpha, duration);
}

TweenHandle TweenAnchorPos(RectTransform& rect, Vec2 end, float duration) {
    // Writes both axes, so if a single-axis tween runs on the same element, whichever writes last
    // decides that axis.
    return Start<Vec2>(rect, &GetAnchorPos, &SetAnchorPos, end, duration);
}

TweenHandle TweenAnchorPosX(RectTransform& rect, float endX, float duration) {
    return Start<float>(rect, &GetAnchorX, &SetAnchorX, endX, duration);
}

TweenHandle TweenAnchorPosY(RectTransform& rect, float endY, float duration) {
    return Start<float>(rect, &GetAnchorY, &SetAnchorY, endY, duration);
}

TweenHandle TweenTextColor(Text& text, Color end, float duration) {
    // Passing a Graphic& makes Start store the Graphic address that SetGraphicColor expects, even
    // though the label is a Text.
    return TweenColor(static_cast<Graphic&>(text), end, duration);
}

TweenHandle TweenTextAlpha(Text& text, float endAlpha, float duration) {
    // The cast also settles the overload: this is the Graphic fade, not the CanvasGroup one.
    return TweenFade(static_cast<Graphic&>(text), endAlpha, duration);
}

}  // namespace Engine
