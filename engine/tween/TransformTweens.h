#pragma once
// Tweens of a node's position, scale and rotation. Each is owned by the node's object, so it
// stops when the object is destroyed or despawned, and runs on that object's world.
//
//   TweenLocalMoveY(spawner, -6.13f, 0.3f).SetEase(Ease::OutCubic);
//   TweenScale(cell, 0.f, 0.3f).OnComplete([this] { ResetRender(); });

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class Transform;

// World position.
TweenHandle TweenMove(Transform& transform, Vec3 end, float duration);
TweenHandle TweenMoveX(Transform& transform, float endX, float duration);
TweenHandle TweenMoveY(Transform& transform, float endY, float duration);

// Position relative to the parent.
TweenHandle TweenLocalMove(Transform& transform, Vec3 end, float duration);
TweenHandle TweenLocalMoveX(Transform& transform, float endX, float duration);
TweenHandle TweenLocalMoveY(Transform& transform, float endY, float duration);

// Local scale; the float form sets all three axes.
TweenHandle TweenScale(Transform& transform, Vec3 end, float duration);
TweenHandle TweenScale(Transform& transform, float end, float duration);

// Rotation about the view axis in degrees, counter-clockwise. The angle is interpolated as a
// number, never the shortest way round: from 0 to -360 turns one full turn clockwise.
TweenHandle TweenRotate(Transform& transform, float endDegrees, float duration);  // world
TweenHandle TweenLocalRotate(Transform& transform, float endDegrees, float duration);

}  // namespace Engine
