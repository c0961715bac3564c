/*
 * Keeps a two-dimensional transform tree whose world matrices are built only when read. The local
 * setters store a value and call MarkDirty, which flags the node and its subtree; the next
 * LocalToWorld rebuilds the parent first, then the node, and WorldToLocal inverts the result on
 * demand. Depth stays outside the matrix: z simply adds up along the parent chain.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"

namespace Engine {

void Transform::SetLocalPosition(Vec3 position) {
    m_LocalPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(float degrees) {
    m_LocalRotation = degrees;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    m_LocalScale = scale;
    MarkDirty();
}

Vec3 Transform::Position() const {
    const Vec2 p = LocalToWorld().Apply({0.f, 0.f});
    const float z = m_Parent ? m_Parent->Position().z + m_LocalPosition.z : m_LocalPosition.z;
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vec3 worldPosition) {
    if (m_Parent == nullptr) {
        SetLocalPosition(worldPosition);
        return;
    }
    const Vec2 local = m_Parent->InverseTransformPoint(worldPosition.XY());
    // World z is a plain sum up the chain, so local z is a difference: world 7 under a parent at 5
    // stores 2. Rotation and scale do not touch it.
    SetLocalPosition({local.x, local.y, worldPosition.z - m_Parent->Position().z});
}

float Transform::Rotation() const {
    return m_Parent ? m_Parent->Rotation() + m_LocalRotation : m_LocalRotation;
}

// Multiplies scales axis by axis and ignores rotation: (2, 1) under a parent of (3, 3) gives (6,
// 3).
Vec2 Transform::LossyScale() const {
    const Vec2 own{m_LocalScale.x, m_LocalScale.y};
    if (m_Parent == nullptr)
        return own;
    const Vec2 parent = m_Parent->LossyScale();
    return {own.x * parent.x, own.y * parent.y};
}

const Affine2& Transform::LocalToWorld() const {
    if (m_WorldDirty) {
        const Affine2 local = Affine2::FromTRS(m_LocalPosition.XY(), m_LocalRotation,
                                               {m_LocalScale.x, m_LocalScale.y});
        // Reading the parent's matrix cleans the ancestors first, which keeps the rule that
        // MarkDirty's early stop depends on.
        m_LocalToWorld = m_Parent ? m_Parent->LocalToWorld() * local : local;
        m_WorldDirty = false;
        m_InverseDirty = true;
    }
    return m_LocalToWorld;
}

const Affine2& Transform::WorldToLocal() const {
    // This must run before the flag is tested, as a rebuild in LocalToWorld marks the inverse
    // stale.
    const Affine2& forward = LocalToWorld();
    if (m_InverseDirty) {
        m_WorldToLocal = forward.Inverse();
        m_InverseDirty = false;
    }
    return m_WorldToLocal;
}

void Transform::MarkDirty() {
    // A clean node has clean ancestors, so a dirty node's subtree is dirty already: stop there.
    if (m_WorldDirty)
        return;
    m_WorldDirty = true;
    m_InverseDirty = true;
    for (Transform* child : m_Children)
        child->MarkDirty();
}

void Transform::DetachFromParent() {
    if (m_Parent == nullptr)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    if (parent == m_Parent)
        return;
    for (Transform* up = parent; up != nullptr; up = up->m_Parent) {
        assert(up != this && "SetParent would make a node its own ancestor");
    }
    // Position and activity are read while the old parent is still linked, since both can change
    // once the node moves. Only the position can be restored below; world rotation and scale
    // follow the new parent.
    const Vec3 world = Position();
    const bool wasActive = m_Owner->ActiveInHierarchy();
    DetachFromParent();
    m_Parent = parent;
    if (parent)
        parent->m_Children.push_back(this);
    m_WorldDirty = false;  // force the walk below to reach every descendant
    MarkDirty();
    if (keepWorldPosition)
        SetPosition(world);
    m_Owner->HandleParentChanged(wasActive);
}

int Transform::SiblingIndex() const {
    if (m_Parent == nullptr)
        return 0;
    const auto& siblings = m_Parent->m_Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (m_Parent == nullptr)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts the list without this node: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D. An index of 99 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : m_Children) {
        if (child->m_Owner->Name() == name)
            return child;
    }
    return nullptr;
}

}  // namespace Engine
