#pragma once
// Tweens for text labels (colour, alpha). Owned by the label's object.

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class Text;

TweenHandle TweenTextColor(Text& text, Color end, float duration);
TweenHandle TweenTextAlpha(Text& text, float endAlpha, float duration);

}  // namespace Engine
