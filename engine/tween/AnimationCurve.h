#pragma once
// A keyframed curve: values at key times, joined by cubic Hermite segments shaped by each key's
// in and out tangents (slope in value per unit of time). Before the first key and after the last
// the curve holds the end keys' values. Designers use curves as custom eases for tweens, e.g. a
// squash-and-stretch slide that overshoots and settles.

#include <string_view>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // slope arriving at the key
    float outTangent = 0.f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (stable, so keys sharing a time keep their order: a jump).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // Parses a JSON array of keys: [{"t":0,"v":0,"in":0,"out":2}, ...]. "t" and "v" are required
    // numbers, "in" and "out" optional numbers (0 when absent). On any error (not JSON, not a
    // non-empty array, a key that is not an object, a missing or non-numeric field) returns false
    // and leaves the curve unchanged; never throws.
    bool LoadJson(std::string_view text);

    // The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;
    // Evaluates with t in 0..1 spread over the keys' time range, as a tween's ease does.
    float EvaluateNormalized(float t) const;

    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    bool Empty() const { return m_Keys.empty(); }

private:
    std::vector<Keyframe> m_Keys;
};

}  // namespace Engine
