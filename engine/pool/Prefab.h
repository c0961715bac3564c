#pragma once
// A template for scene objects: a named function that builds one instance (its node, children
// and components) under a parent. Prefabs are long-lived values (designer data or statics);
// pools tell instances apart by the prefab's address.

#include <functional>
#include <string>

namespace Engine {

class GameObject;
class Transform;
class World;

struct Prefab {
    std::string name;
    std::function<GameObject&(World& world, Transform* parent)> build;
};

}  // namespace Engine
