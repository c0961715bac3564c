#pragma once
// The value types a tween can animate, packed into four floats so that one slot layout serves
// them all. A tween interpolates the packed components linearly; the ease shapes the progress.
// To animate another type, specialise TweenValueTraits with Pack and Unpack.

#include "engine/core/Math.h"

namespace Engine {

struct TweenValue {
    float c[4] = {0.f, 0.f, 0.f, 0.f};
};

inline TweenValue LerpUnclamped(const TweenValue& a, const TweenValue& b, float t) {
    TweenValue out;
    for (int i = 0; i < 4; ++i)
        out.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    return out;
}

inline TweenValue operator+(const TweenValue& a, const TweenValue& b) {
    TweenValue out;
    for (int i = 0; i < 4; ++i)
        out.c[i] = a.c[i] + b.c[i];
    return out;
}

template <class T>
struct TweenValueTraits;  // not defined: T is not a tweenable type

template <>
struct TweenValueTraits<float> {
    static TweenValue Pack(float v) { return {{v, 0.f, 0.f, 0.f}}; }
    static float Unpack(const TweenValue& v) { return v.c[0]; }
};

template <>
struct TweenValueTraits<Vec2> {
    static TweenValue Pack(Vec2 v) { return {{v.x, v.y, 0.f, 0.f}}; }
    static Vec2 Unpack(const TweenValue& v) { return {v.c[0], v.c[1]}; }
};

template <>
struct TweenValueTraits<Vec3> {
    static TweenValue Pack(Vec3 v) { return {{v.x, v.y, v.z, 0.f}}; }
    static Vec3 Unpack(const TweenValue& v) { return {v.c[0], v.c[1], v.c[2]}; }
};

template <>
struct TweenValueTraits<Color> {
    static TweenValue Pack(const Color& v) { return {{v.r, v.g, v.b, v.a}}; }
    static Color Unpack(const TweenValue& v) { return {v.c[0], v.c[1], v.c[2], v.c[3]}; }
};

}  // namespace Engine
