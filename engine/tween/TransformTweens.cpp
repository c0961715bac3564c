/*
 * Connects a node's position, scale and rotation to the tween manager through pairs of plain get
 * and set functions. Each public function picks a pair and hands it to Make, which finds the
 * owning object and its world and creates the tween there. The manager later calls the pair with
 * the node as an untyped pointer, so no state is kept here. Both halves of a pair must use the
 * same space, world or local, or the value would jump when the tween starts.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {

// The cast holds because Make passes a Transform's address as the target.
Transform& Node(void* target) {
    return *static_cast<Transform*>(target);
}

Vec3 GetPosition(void* t) {
    return Node(t).Position();
}
void SetPosition(void* t, const Vec3& v) {
    Node(t).SetPosition(v);
}
float GetPositionX(void* t) {
    return Node(t).Position().x;
}
void SetPositionX(void* t, const float& x) {
    // The position is read afresh on each write so that only x changes. An X and a Y tween can
    // therefore run on one node together.
    Vec3 p = Node(t).Position();
    p.x = x;
    Node(t).SetPosition(p);
}
float GetPositionY(void* t) {
    return Node(t).Position().y;
}
void SetPositionY(void* t, const float& y) {
    Vec3 p = Node(t).Position();
    p.y = y;
    Node(t).SetPosition(p);
}

Vec3 GetLocalPosition(void* t) {
    return Node(t).LocalPosition();
}
void SetLocalPosition(void* t, const Vec3& v) {
    Node(t).SetLocalPosition(v);
}
float GetLocalX(void* t) {
    return Node(t).LocalPosition().x;
}
void SetLocalX(void* t, const float& x) {
    Vec3 p = Node(t).LocalPosition();
    p.x = x;
    Node(t).SetLocalPosition(p);
}
float GetLocalY(void* t) {
    return Node(t).LocalPosition().y;
}
void SetLocalY(void* t, const float& y) {
    Vec3 p = Node(t).LocalPosition();
    p.y = y;
    Node(t).SetLocalPosition(p);
}

Vec3 GetLocalScale(void* t) {
    return Node(t).LocalScale();
}
void SetLocalScale(void* t, const Vec3& v) {
    Node(t).SetLocalScale(v);
}

float GetRotation(void* t) {
    return Node(t).Rotation();
}
void SetRotation(void* t, const float& degrees) {
    // The parent's angle is taken off at each write, so a parent that turns meanwhile is allowed
    // for: to face 90 degrees under a parent at 30, the local angle becomes 60.
    const Transform* parent = Node(t).Parent();
    Node(t).SetLocalRotation(parent ? degrees - parent->Rotation() : degrees);
}
float GetLocalRotation(void* t) {
    return Node(t).LocalRotation();
}
void SetLocalRotation(void* t, const float& degrees) {
    Node(t).SetLocalRotation(degrees);
}

template <class T>
TweenHandle Make(Transform& transform, T (*get)(void*), void (*set)(void*, const T&), T end,
                 float duration) {
    GameObject& owner = transform.GetGameObject();
    // The object is the owner and the transform is the target: KillAllFor compares the first, the
    // accessors receive the second.
    return owner.GetWorld().Tweens().To<T>(&owner, &transform, get, set, end, duration);
}

}  // namespace

TweenHandle TweenMove(Transform& transform, Vec3 end, float duration) {
    return Make<Vec3>(transform, &GetPosition, &SetPosition, end, duration);
}
TweenHandle TweenMoveX(Transform& transform, float endX, float duration) {
    return Make<float>(transform, &GetPositionX, &SetPositionX, endX, duration);
}
TweenHandle TweenMoveY(Transform& transform, float endY, float duration) {
    return Make<float>(transform, &GetPositionY, &SetPositionY, endY, duration);
}
TweenHandle TweenLocalMove(Transform& transform, Vec3 end, float duration) {
    return Make<Vec3>(transform, &GetLocalPosition, &SetLocalPosition, end, duration);
}
TweenHandle TweenLocalMoveX(Transform& transform, float endX, float duration) {
    return Make<float>(transform, &GetLocalX, &SetLocalX, endX, duration);
}
TweenHandle TweenLocalMoveY(Transform& transform, float endY, float duration) {
    return Make<float>(transform, &GetLocalY, &SetLocalY, endY, duration);
}
TweenHandle TweenScale(Transform& transform, Vec3 end, float duration) {
    return Make<Vec3>(transform, &GetLocalScale, &SetLocalScale, end, duration);
}
TweenHandle TweenScale(Transform& transform, float end, float duration) {
    return TweenScale(transform, Vec3{end, end, end}, duration);
}
TweenHandle TweenRotate(Transform& transform, float endDegrees, float duration) {
    return Make<float>(transform, &GetRotation, &SetRotation, endDegrees, duration);
}
TweenHandle TweenLocalRotate(Transform& transform, float endDegrees, float duration) {
    // No parent correction here, so the node also follows its parent's turning.
    return Make<float>(transform, &GetLocalRotation, &SetLocalRotation, endDegrees, duration);
}

}  // namespace Engine
