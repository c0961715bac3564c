#pragma once
// Tweens of UI properties: a graphic's (image's, label's) colour and alpha, an image's fill
// amount, a CanvasGroup's alpha and an element's anchored position. Each is owned by the
// component's object, so it stops when that object is destroyed or returned to a pool.
//
//   TweenFade(group, 1.f, 0.2f).OnComplete([this] { OnShown(); });
//   TweenFillAmount(bar, 0.8f, 0.5f);
//   TweenAnchorPosX(knob, onX, 0.2f);

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

TweenHandle TweenColor(Graphic& graphic, Color end, float duration);
TweenHandle TweenFade(Graphic& graphic, float endAlpha, float duration);
TweenHandle TweenFillAmount(Image& image, float endAmount, float duration);
TweenHandle TweenFade(CanvasGroup& group, float endAlpha, float duration);
TweenHandle TweenAnchorPos(RectTransform& rect, Vec2 end, float duration);
TweenHandle TweenAnchorPosX(RectTransform& rect, float endX, float duration);
TweenHandle TweenAnchorPosY(RectTransform& rect, float endY, float duration);

// Label spellings of TweenColor / TweenFade.
TweenHandle TweenTextColor(Text& text, Color end, float duration);
TweenHandle TweenTextAlpha(Text& text, float endAlpha, float duration);

}  // namespace Engine
