#pragma once
// The animated on/off switch of the pause popup: a knob that slides between the two ends of the
// switch, two knob faces ("on" and "off") that cross-fade, and a state word in the state's
// colour. Configure jumps to a state without animation and writes "On" / "OFF"; AnimateOn and
// AnimateOff run 0.2 s animations and write "ON" / "OFF". The two spellings of the on word are
// deliberate: a switch that was only configured reads "On", one the player just flipped "ON".
//
// Knob ends, with w the width of the switch's own rectangle: on at x = w/2 - 5, off at
// x = -w/2 + 5 (y 0), as the knob's anchored position. The switch's rectangle therefore sets
// the knob's travel; the track image may be wider.
//
// Animations are not cancelled: flipping twice quickly runs both, and the one started last
// decides where everything ends. The switch only shows a state; whoever flips the stored setting
// calls AnimateOn/AnimateOff. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Tessel {

class GUIToggle : public Engine::Component {
public:
    // The length of every switch animation, in seconds.
    static constexpr float ANIMATION_DURATION = 0.2f;
    // How far the knob's centre stays in from each end of the switch.
    static constexpr float KNOT_INSET = 5.f;
    static constexpr const char* kConfiguredOnText = "On";
    static constexpr const char* kAnimatedOnText = "ON";
    static constexpr const char* kOffText = "OFF";

    // --- scene settings: parts on the switch's object or below it ----------------------------
    void SetKnot(Engine::RectTransform* knot) { m_KnotRectTrans = knot; }
    void SetKnotFaces(Engine::Image* onFace, Engine::Image* offFace) {
        m_OnKnotImage = onFace;
        m_OffKnotImage = offFace;
    }
    void SetInfoText(Engine::Text* text) { m_InfoText = text; }
    void SetColors(Engine::Color onColor, Engine::Color offColor) {
        m_OnColor = onColor;
        m_OffColor = offColor;
    }
    // Optional: the switch's own rectangle is taken from its object on first use.
    void SetRectTrans(Engine::RectTransform* rect) { m_RectTrans = rect; }

    // Jumps to a state: knob at its end, faces shown or hidden, label "On" or "OFF" in its colour.
    void Configure(bool isOn);
    // Animates to on over 0.2 s from the off look; the label reads "ON" at once.
    void AnimateOn();
    // Animates to off over 0.2 s from the on look; the label reads "OFF" at once.
    void AnimateOff();

    // The knob's anchored x at each end.
    float OnKnotX();
    float OffKnotX();

    Engine::RectTransform* knotRectTrans() const { return m_KnotRectTrans; }
    Engine::Image* onKnotImage() const { return m_OnKnotImage; }
    Engine::Image* offKnotImage() const { return m_OffKnotImage; }
    Engine::Text* infoText() const { return m_InfoText; }
    Engine::Color onColor() const { return m_OnColor; }
    Engine::Color offColor() const { return m_OffColor; }

protected:
    void OnDestroy() override;

private:
    // The switch's width, taking its rectangle from its object if not set (0 without one).
    float Width();
    // Takes the switch's rectangle if not set; false (logged) when a part is missing.
    bool BindParts(const char* operation);
    void Animate(bool on);

    Engine::RectTransform* m_KnotRectTrans = nullptr;
    Engine::Image* m_OnKnotImage = nullptr;
    Engine::Image* m_OffKnotImage = nullptr;
    Engine::Text* m_InfoText = nullptr;
    Engine::Color m_OnColor = Engine::Color::White();
    Engine::Color m_OffColor = Engine::Color::White();
    Engine::RectTransform* m_RectTrans = nullptr;
};

}  // namespace Tessel
