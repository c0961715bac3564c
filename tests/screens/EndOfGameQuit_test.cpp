// The quit popup: its show and hide timelines with three buttons, the slide on the designer's
// curves, its state, its events and its two buttons pressed through touches; the curves file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Logger.h"
#include "tests/screens/EndOfGameFixture.h"

using namespace Tessel;
using namespace Tessel::Testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The game's quit popup with a third button added after its two, as a scene may have.
struct ThreeButtonQuit {
    // The pointers here refer to objects owned by the session's world and are valid only while
    // that session lives.
    GUIQuit* popup;
    Engine::RectTransform* panel;
    Engine::Image* shadow;
    // In the order passed to SetButtons, so an index here is the button number used in the timing
    // formulas of the tests.
    std::vector<Engine::Transform*> buttons;
};

// Call this before Show, so that the timelines are built for three buttons. The popup's two own
// buttons come first and the added one last, which makes it the last to pop in and the first to
// pop out.
ThreeButtonQuit MakeThreeButtonQuit(EndOfGameSession& session) {
    GUIQuit& popup = session.Quit();
    Engine::GameObject& panel = Descendant(popup, {"SafeArea", "Panel"});
    std::vector<Engine::RectTransform*> rects;
    for (const char* name : {"quit_no", "quit_yes"})
        rects.push_back(
            Descendant(popup, {"SafeArea", "Panel", name}).GetComponent<Engine::RectTransform>());
    // The third button is a bare object with a RectTransform. That is enough for the timelines,
    // which the tests follow through its scale, but it is not meant to be tapped.
    Engine::GameObject& third = session.World().CreateObject("quit_third", &panel.GetTransform());
    rects.push_back(&third.AddComponent<Engine::RectTransform>());
    popup.SetButtons(rects);
    ThreeButtonQuit quit{&popup,
                         panel.GetComponent<Engine::RectTransform>(),
                         Descendant(popup, {"Shadow"}).GetComponent<Engine::Image>(),
                         {}};
    for (Engine::RectTransform* rect : rects)
        quit.buttons.push_back(&rect->GetTransform());
    return quit;
}

// One expected scale of one button at one moment. Several rows may share a frame, since
// neighbouring buttons overlap in time.
struct ScaleAt {
    int frame;  // since the call, at 60 fps
    size_t button;
    float x, y;
};

// Both axes are compared because the stretched and squashed poses are not uniform: 0.6 by 1.2,
// then 1 by 0.8.
void ExpectScale(const Engine::Transform& button, float x, float y) {
    EXPECT_NEAR(button.LocalScale().x, x, 1e-4f);
    EXPECT_NEAR(button.LocalScale().y, y, 1e-4f);
}

}  // namespace

TEST(EndOfGameQuit, ShowingSlidesThePanelInThenPopsEachButtonInTurnAndEndsAtOnePointTwoSeconds) {
    EndOfGameSession session;
    ThreeButtonQuit quit = MakeThreeButtonQuit(session);
    // Button i: stretched at i*0.2+0.6 s, squashed at +0.7, three-quarter size at +0.8.
    std::vector<ScaleAt> checks;
    for (size_t i = 0; i < 3; ++i) {
        // Button i starts at 0.5 s plus 0.2 s per button. Button 0 is checked at frames 30, 36, 42
        // and 48, and button 2 at 54, 60, 66 and 72.
        const int start = 30 + 12 * static_cast<int>(i);
        checks.push_back({start, i, 0.f, 0.f});
        checks.push_back({start + 6, i, 0.6f, 1.2f});
        checks.push_back({start + 12, i, 1.f, 0.8f});
        checks.push_back({start + 18, i, 0.75f, 0.75f});
    }
    // The rows were added button by button but their times interleave: button 1 starts at frame
    // 42, before button 0 settles at 48. The loop below cannot go back, so it needs them by frame.
    // The order within one frame does not matter.
    std::sort(checks.begin(), checks.end(),
              [](const ScaleAt& a, const ScaleAt& b) { return a.frame < b.frame; });

    quit.popup->Show();
    EXPECT_THAT(session.TakeEvents(), ElementsAre("show_popup_game_quit"));
    EXPECT_TRUE(quit.panel->GetGameObject().ActiveSelf());
    float furthestRight = quit.panel->anchoredPosition().x;
    int frame = 0;
    for (const ScaleAt& check : checks) {
        // Steps single frames instead of jumping to the next check, so that the state and the
        // furthest panel position are sampled on every frame. A second check on the same frame
        // skips this loop.
        while (frame < check.frame) {
            session.RunFrame();
            ++frame;
            furthestRight = std::max(furthestRight, quit.panel->anchoredPosition().x);
            // The state changes when the whole timeline ends, not when Show is called, so HIDING
            // also covers a popup that is still coming in.
            EXPECT_EQ(quit.popup->state(),
                      frame < 72 ? GUIQuit::State::HIDING : GUIQuit::State::SHOWING)
                << "frame " << frame;
            // At 0.5 s the slide is over: the panel rests on the centre and the shadow has its
            // full strength, just as the first button begins.
            if (frame == 30) {
                EXPECT_FLOAT_EQ(quit.panel->anchoredPosition().x, 0.f);
                EXPECT_NEAR(quit.shadow->color().a, 0.7f, 1e-4f);
            }
        }
        SCOPED_TRACE(testing::Message() << "button " << check.button << " at frame " << frame);
        ExpectScale(*quit.buttons[check.button], check.x, check.y);
    }
    EXPECT_EQ(frame, 72) << "the third button finishes popping in at 1.2 s";
    // The resting position is 0, so a largest x above 50 can only come from passing the centre and
    // returning.
    EXPECT_GT(furthestRight, 50.f) << "the out curve overshoots the centre before settling";
    // The show event was taken right after Show, so this proves that the rest of the timeline logs
    // nothing more.
    EXPECT_THAT(session.TakeEvents(), IsEmpty());
}

TEST(EndOfGameQuit, HidingPopsTheButtonsOutLastFirstThenSlidesThePanelAwayByOneSecond) {
    EndOfGameSession session;
    ThreeButtonQuit quit = MakeThreeButtonQuit(session);
    quit.popup->Show();
    // With three buttons the show timeline lasts 72 frames. Hiding must start from the settled
    // popup for the times below to hold.
    session.RunFrames(72);
    ASSERT_EQ(quit.popup->state(), GUIQuit::State::SHOWING);

    quit.popup->Hide();
    // Button b pops out with k = 2 - b: stretched at k*0.2+0.1, squashed at +0.2, gone at +0.3.
    const std::vector<ScaleAt> checks = {
        {6, 2, 0.6f, 1.2f},  {12, 2, 1.f, 0.8f}, {18, 2, 0.f, 0.f},   {18, 1, 0.6f, 1.2f},
        {24, 1, 1.f, 0.8f},  {30, 1, 0.f, 0.f},  {30, 0, 0.6f, 1.2f}, {36, 0, 1.f, 0.8f},
        {41, 0, -1.f, -1.f}, {42, 0, 0.f, 0.f},
    };
    int frame = 0;
    for (const ScaleAt& check : checks) {
        // The rows are already in ascending order. Where two share a frame, such as 18 for buttons
        // 2 and 1, the second advances by 0 frames.
        session.RunFrames(check.frame - frame);
        frame = check.frame;
        SCOPED_TRACE(testing::Message() << "button " << check.button << " at frame " << frame);
        // A negative expected scale is a marker, not a value: the button must merely still be
        // visible. It is used at frame 41, one frame before button 0 reaches zero at k = 2, which
        // is 2 * 0.2 + 0.3 = 0.7 s.
        if (check.x < 0.f)
            EXPECT_GT(quit.buttons[check.button]->LocalScale().x, 0.f) << "still shrinking";
        else
            ExpectScale(*quit.buttons[check.button], check.x, check.y);
        if (frame <= 30) {
            EXPECT_NEAR(quit.panel->anchoredPosition().x, 0.f, 1e-3f)
                << "the panel waits until 0.5 s";
        }
    }
    // The last row leaves frame at 42, so this runs 17 more and stops at 59, one frame before the
    // end. The popup must still count as shown there.
    session.RunFrames(59 - frame);
    EXPECT_EQ(quit.popup->state(), GUIQuit::State::SHOWING);
    EXPECT_TRUE(quit.panel->GetGameObject().ActiveSelf());
    // Frame 60 is 1.0 s. The final position, the inactive panel, the disabled shadow and the state
    // all have to arrive on this one frame.
    session.RunFrame();
    EXPECT_FLOAT_EQ(quit.panel->anchoredPosition().x, -1000.f);
    EXPECT_FALSE(quit.panel->GetGameObject().ActiveSelf());
    EXPECT_FALSE(quit.shadow->Enabled());
    EXPECT_EQ(quit.popup->state(), GUIQuit::State::HIDING);
}

TEST(EndOfGameQuit, NoResumesTheGameAndYesEndsTheApp) {
    EndOfGameSession session;
    session.Quit().Show();
    // This popup keeps its two buttons. The second settles at 1 * 0.2 + 0.8 = 1.0 s, so 60 frames
    // are enough here where three buttons need 72.
    session.RunFrames(60);
    // Discards the show event, so that the next list holds just what the tap logged.
    session.TakeEvents();

    session.Tap("quit_no");
    EXPECT_THAT(session.TakeEvents(), ElementsAre("No_Quit"));
    session.RunFrames(60);
    EXPECT_EQ(session.Quit().state(), GUIQuit::State::HIDING);
    EXPECT_FALSE(session.ButtonCentre("quit_no").has_value()) << "the panel is gone";
    EXPECT_FALSE(session.Backend().QuitRequested());

    // Shown again after a complete hide, so this also checks that the popup can be reused and its
    // buttons take touches once more.
    session.Quit().Show();
    session.RunFrames(60);
    session.TakeEvents();
    session.Tap("quit_yes");
    EXPECT_THAT(session.TakeEvents(), ElementsAre("Yes_Quit"));
    EXPECT_TRUE(session.Backend().QuitRequested());
}

TEST(EndOfGameQuit, TheCurvesFileIsCheckedAndAFaultyOneKeepsTheCurvesInPlace) {
    struct Case {
        const char* name;
        const char* json;
        bool loads;
    };
    // The out curve has a key of 1.2 at 0.6, where the built-in one gives 1.1. That difference is
    // what tells below which curves are in use.
    const char* good = R"({"outBack": [{"t":0,"v":0,"out":3},{"t":0.6,"v":1.2},{"t":1,"v":1}],
                          "inBack": [{"t":0,"v":0},{"t":0.4,"v":-0.2},{"t":1,"v":1,"in":3}]})";
    const Case cases[] = {
        {"two good curves", good, true},
        {"not JSON", "{outBack:", false},
        {"not an object", "[]", false},
        {"a curve missing", R"({"outBack": [{"t":0,"v":0},{"t":1,"v":1}]})", false},
        {"a key without a value", R"({"outBack": [{"t":0}], "inBack": [{"t":0,"v":0}]})", false},
        {"a curve that does not land on 1",
         R"({"outBack": [{"t":0,"v":0},{"t":1,"v":0.5}], "inBack": [{"t":0,"v":0},{"t":1,"v":1}]})",
         false},
        {"a curve that does not start at 0",
         R"({"outBack": [{"t":0,"v":0},{"t":1,"v":1}], "inBack": [{"t":0,"v":0.3},{"t":1,"v":1}]})",
         false},
    };
    EndOfGameSession session;
    GUIQuit& quit = session.Quit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the built-in curves back before each case, since the first case replaces them and
        // would otherwise affect the later ones.
        quit.SetEaseCurves(GUIQuit::BuiltInOutBackCurve(), GUIQuit::BuiltInInBackCurve());
        std::string error;
        EXPECT_EQ(quit.LoadEaseCurves(c.json, &error), c.loads);
        // The error text must be filled exactly when loading fails, and stay empty on success.
        EXPECT_EQ(error.empty(), c.loads) << error;
        // Loading is all or nothing. In the last case the out curve is valid and the in curve is
        // not, yet the out curve must still give the built-in 1.1.
        const float peak = quit.outBackEase().EvaluateNormalized(0.6f);
        EXPECT_NEAR(peak, c.loads ? 1.2f : 1.1f, 1e-4f) << "loaded keys, or the ones in place";
    }

    // Capturing starts before the load, because the error log is how a failed load from resources
    // shows itself here.
    ScopedLogCapture log;
    quit.LoadEaseCurvesFromResources();
    EXPECT_THAT(log.Lines(Logger::Level::Error), IsEmpty()) << "the shipped file loads";
    // Bounds instead of exact values: the curves in the file may be retuned as long as one rises
    // above 1 and the other dips below 0.
    EXPECT_GT(quit.outBackEase().EvaluateNormalized(0.6f), 1.f) << "an out-back overshoot";
    EXPECT_LT(quit.inBackEase().EvaluateNormalized(0.4f), 0.f) << "an in-back wind-up";
}
