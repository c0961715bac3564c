#pragma once
// Designer data for an Animator: named states, each a clip of keyframe tracks. A track drives
// one property of the animator's object or of a descendant named by its path ("Panel/Title";
// empty for the object itself) with an AnimationCurve over the state's time:
//
//   { "states": {
//       "In":  { "tracks": [ { "path": "Panel", "property": "scale",
//                              "keys": [ {"t": 0, "v": 0}, {"t": 0.4, "v": 1.1}, {"t": 0.5, "v": 1}
//                              ] },
//                            { "path": "", "property": "alpha", "keys": [ ... ] } ] },
//       "Out": { "length": 0.3, "tracks": [ ... ] } } }
//
// Properties: "scale" (uniform local scale), "alpha" (the target's CanvasGroup), "x" and "y"
// (the anchored position under a canvas, else the local position), "rotation" (degrees). A
// state lasts "length" seconds when given, else until its last key.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/AnimationCurve.h"

namespace Engine {

enum class AnimatedProperty : uint8_t { Scale, Alpha, X, Y, Rotation };

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Scale;
    AnimationCurve curve;
};

struct AnimationState {
    float length = 0.f;
    std::vector<AnimationTrack> tracks;
};

class AnimatorController {
public:
    // The controller in `text`, or nullopt with `error` naming the first thing wrong.
    static std::optional<AnimatorController> Parse(std::string_view text, std::string& error);
    // Reads and parses a resource file ("data/....json"); null with `error` set on failure.
    static std::shared_ptr<const AnimatorController> Load(std::string_view relativePath,
                                                          std::string& error);

    // The state with this name, or null.
    const AnimationState* State(std::string_view name) const;
    size_t MaxTrackCount() const { return m_MaxTracks; }

private:
    std::map<std::string, AnimationState, std::less<>> m_States;
    size_t m_MaxTracks = 0;
};

}  // namespace Engine
