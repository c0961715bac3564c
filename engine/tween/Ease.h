#pragma once
// Easing functions: map normalised time t in 0..1 to animation progress. Every ease returns
// exactly 0 at t = 0 and exactly 1 at t = 1, so a tween always lands on its end value; Back and
// Elastic overshoot in between.

#include <cstdint>
#include <string_view>

namespace Engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a tween uses when none is named.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// t outside 0..1 is clamped.
float EvaluateEase(Ease ease, float t);

// The enumerator's name, e.g. "OutBack".
std::string_view EaseName(Ease ease);

// Reads an ease by its enumerator's name, case-sensitive ("OutBack"). Returns false and leaves
// `out` untouched for any other text.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace Engine
