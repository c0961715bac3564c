#pragma once
// Tweens for sprite renderers: tint colour and alpha. Owned by the renderer's object, so they
// stop when it is destroyed or returned to a pool.

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class SpriteRenderer;

TweenHandle TweenColor(SpriteRenderer& renderer, Color end, float duration);
TweenHandle TweenFade(SpriteRenderer& renderer, float endAlpha, float duration);

}  // namespace Engine
