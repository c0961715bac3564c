/*
 * Starts tint and alpha tweens for a sprite renderer on its own world's tween manager. The
 * renderer travels as an untyped target, so the accessors given with it must cast back to exactly
 * SpriteRenderer.
 */
#include "engine/render/RenderTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {
Color GetColor(void* target) {
    return static_cast<SpriteRenderer*>(target)->color();
}
void SetColor(void* target, const Color& color) {
    static_cast<SpriteRenderer*>(target)->SetColor(color);
}
float GetAlpha(void* target) {
    return static_cast<SpriteRenderer*>(target)->color().a;
}
void SetAlpha(void* target, const float& alpha) {
    auto* renderer = static_cast<SpriteRenderer*>(target);
    // Takes red, green and blue from the current colour at each step, so a fade keeps tint changes
    // made meanwhile. SetColor above replaces alpha too: with both tweens running, the last write
    // decides it.
    renderer->SetColor(renderer->color().WithAlpha(alpha));
}
}  // namespace

TweenHandle TweenColor(SpriteRenderer& renderer, Color end, float duration) {
    return renderer.GetWorld().Tweens().To<Color>(&renderer.GetGameObject(), &renderer, &GetColor,
                                                  &SetColor, end, duration);
}

TweenHandle TweenFade(SpriteRenderer& renderer, float endAlpha, float duration) {
    return renderer.GetWorld().Tweens().To<float>(&renderer.GetGameObject(), &renderer, &GetAlpha,
                                                  &SetAlpha, endAlpha, duration);
}

}  // namespace Engine
