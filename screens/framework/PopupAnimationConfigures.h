#pragma once
// The slide of a GUIBasePopup, one data file per popup style under resources/data/:
//
//   { "startPos": [0, 1200], "endPos": [0, 0],
//     "animInEase": "OutBack",                       a named ease (Ease.h) ...
//     "animOutEase": [ {"t": 0, "v": 0}, {"t": 1, "v": 1, "in": 2} ],   ... or keyframes
//     "animInTime": 0.7, "animOutTime": 0.25 }
//
// Every field is optional and falls back to the default below; a bad field is reported with a
// warning naming the file and the field, and its default is used.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace ScreenMgr {

// An ease given by name or as a curve of progress over normalised time.
struct EaseCurve {
    Engine::Ease ease = Engine::kDefaultEase;
    Engine::AnimationCurve curve;  // used when it has keys

    // Sets this ease on `tween`. The curve is read while the tween runs: keep this alive.
    Engine::TweenHandle ApplyTo(const Engine::TweenHandle& tween) const;
};

struct PopupAnimationConfigures {
    Engine::Vec2 startPos{0.f, 1200.f};
    Engine::Vec2 endPos{0.f, 0.f};
    EaseCurve animInEase;
    EaseCurve animOutEase;
    float animInTime = 0.7f;
    float animOutTime = 0.25f;

    // The settings in `text`; `source` names it in warnings. Never fails: what is bad or
    // missing keeps its default.
    static PopupAnimationConfigures Parse(std::string_view text, std::string_view source);
    // Reads "data/<name>.json"-style resource paths; a missing file gives the defaults with a
    // warning.
    static std::shared_ptr<const PopupAnimationConfigures> Load(std::string_view relativePath);
};

}  // namespace ScreenMgr
