#pragma once
// The node of a scene object: local position, rotation and scale relative to its parent, and an
// ordered list of children. World transforms are cached and rebuilt lazily when a node or one of
// its ancestors changes.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_Owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *m_Owner; }

    Vec3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 position);
    float LocalRotation() const { return m_LocalRotation; }  // degrees, counter-clockwise
    void SetLocalRotation(float degrees);
    Vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 scale);

    // World-space position; setting it converts through the parent's inverse transform.
    Vec3 Position() const;
    void SetPosition(Vec3 worldPosition);
    // Sum of the rotations up the chain (exact for uniform scales, which is all the game uses).
    float Rotation() const;
    Vec2 LossyScale() const;

    const Affine2& LocalToWorld() const;
    const Affine2& WorldToLocal() const;
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }

    Transform* Parent() const { return m_Parent; }
    // Re-parents this node. With keepWorldPosition the world position is preserved; otherwise the
    // local values are kept as they are. A null parent makes it a root of its scene.
    void SetParent(Transform* parent, bool keepWorldPosition = false);
    const std::vector<Transform*>& Children() const { return m_Children; }
    size_t ChildCount() const { return m_Children.size(); }
    Transform* Child(size_t index) const { return m_Children[index]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Finds a direct child by its object's name, or null.
    Transform* Find(std::string_view name) const;

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    GameObject* m_Owner;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vec3 m_LocalPosition{};
    float m_LocalRotation = 0.f;
    Vec3 m_LocalScale{1.f, 1.f, 1.f};
    mutable Affine2 m_LocalToWorld{};
    mutable Affine2 m_WorldToLocal{};
    mutable bool m_WorldDirty = true;
    mutable bool m_InverseDirty = true;
};

}  // namespace Engine
