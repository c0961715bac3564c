#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"

namespace Engine {

namespace {

void SortKeys(std::vector<Keyframe>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

bool ReadNumber(const nlohmann::json& object, const char* name, bool required, float& out) {
    const auto found = object.find(name);
    if (found == object.end())
        return !required;
    if (!found->is_number())
        return false;
    // A number past float's range would become infinite, and an infinite key time makes every
    // time between the keys NaN.
    const double value = found->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    SortKeys(m_Keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

bool AnimationCurve::LoadJson(std::string_view text) {
    const std::optional<nlohmann::json> parsed = ParseJson(text);
    if (!parsed || !parsed->is_array() || parsed->empty())
        return false;
    const nlohmann::json& document = *parsed;
    std::vector<Keyframe> keys;
    keys.reserve(document.size());
    for (const nlohmann::json& entry : document) {
        if (!entry.is_object())
            return false;
        Keyframe key;
        if (!ReadNumber(entry, "t", true, key.time) || !ReadNumber(entry, "v", true, key.value) ||
            !ReadNumber(entry, "in", false, key.inTangent) ||
            !ReadNumber(entry, "out", false, key.outTangent)) {
            return false;
        }
        keys.push_back(key);
    }
    SortKeys(keys);
    m_Keys = std::move(keys);
    return true;
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty())
        return 0.f;
    // Written so that NaN takes the first value: every comparison with it is false, and it must
    // not reach the key search below, which would then run past the last key.
    if (!(time > m_Keys.front().time))
        return m_Keys.front().value;
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;
    // First key strictly after `time`; the segment runs from the key before it.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.f)
        return b.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

float AnimationCurve::EvaluateNormalized(float t) const {
    if (m_Keys.empty())
        return 0.f;
    // In double: the span between two far-apart float keys overflows float.
    const double first = m_Keys.front().time;
    const double last = m_Keys.back().time;
    const double clamped = std::isnan(t) ? 0.0 : std::clamp(static_cast<double>(t), 0.0, 1.0);
    return Evaluate(static_cast<float>(first + clamped * (last - first)));
}

}  // namespace Engine
