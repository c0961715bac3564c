// The quit popup's ease curves file, read as the popup reads it, and each curve evaluated across
// and beyond its range as a tween would.

#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/AnimationCurve.h"
#include "fuzz/FuzzSupport.h"
#include "screens/GUIQuit.h"

namespace {

void Evaluate(const Engine::AnimationCurve& curve) {
    const float probes[] = {-1.f,
                            0.f,
                            0.25f,
                            0.5f,
                            1.f,
                            2.f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (const float t : probes) {
        (void)curve.EvaluateNormalized(t);
        (void)curve.Evaluate(t);
    }
    for (const Engine::Keyframe& key : curve.Keys())
        (void)curve.Evaluate(key.time);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    static Engine::World* world = new Engine::World();
    static GUIQuit* popup = &world->CreateObject("Quit").AddComponent<GUIQuit>();
    const std::string_view text = Fuzz::AsText(data, size);
    std::string error;
    if (popup->LoadEaseCurves(text, &error)) {
        Evaluate(popup->outBackEase());
        Evaluate(popup->inBackEase());
    }
    Engine::AnimationCurve curve;  // a bare list of keys, as each member holds
    if (curve.LoadJson(text))
        Evaluate(curve);
    return 0;
}
