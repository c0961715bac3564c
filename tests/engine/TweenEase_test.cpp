// Eases and keyframe curves: exact endpoints, known values, names, Hermite segments, JSON.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>

#include "engine/core/World.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/FrameStep.h"

using namespace Engine;

namespace {

// Checks the named eases and the keyframe curves that can stand in for them in a tween. A table
// with one row per ease drives EvaluateEase, EaseName and ParseEase through the same checks. The
// curve tests build keys of time, value, incoming slope and outgoing slope, in code or from JSON,
// and compare samples with values that follow from the Hermite formula. The last test joins the
// two sides: it hands a curve to SetEase and steps a world while the tween reads and writes a
// global float.
struct EaseRow {
    Ease ease;
    const char* name;
    float atHalf;  // closed-form value at t = 0.5
};

// Every ease, in declaration order.
constexpr EaseRow kEases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 0.2928932f},
    {Ease::OutSine, "OutSine", 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 0.1339746f},
    {Ease::OutCirc, "OutCirc", 0.8660254f},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};
// Stops the build when the table has a row too few or too many. The index check in the test below
// finds rows in the wrong order, so a new ease needs its row at the same place as in the enum.
static_assert(std::size(kEases) == static_cast<size_t>(kEaseCount), "one row per ease");

// The endpoints are compared exactly, so a formula that only comes close there fails: a bare
// 2^(10t - 10) for InExpo would give about 0.001 at t = 0. The value at half has a tolerance
// because sines, roots and powers round.
TEST(Ease, EveryEaseHasExactEndpointsItsValueAtHalfAndItsName) {
    for (size_t i = 0; i < std::size(kEases); ++i) {
        const EaseRow& row = kEases[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<size_t>(row.ease), i);
        EXPECT_EQ(EvaluateEase(row.ease, 0.f), 0.f);
        EXPECT_EQ(EvaluateEase(row.ease, 1.f), 1.f);
        // Times outside 0 to 1 give the end values even for the Back and Elastic eases, which
        // leave the 0 to 1 range between their ends.
        EXPECT_EQ(EvaluateEase(row.ease, -0.5f), 0.f);  // clamped
        EXPECT_EQ(EvaluateEase(row.ease, 1.5f), 1.f);
        EXPECT_NEAR(EvaluateEase(row.ease, 0.5f), row.atHalf, 1e-5f);
        EXPECT_EQ(EaseName(row.ease), row.name);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(row.name, parsed));
        EXPECT_EQ(parsed, row.ease);
    }
}

// Many of the InOut eases share 0.5 at the middle, so only other times tell them apart. For
// InOutCubic, 4 * 0.25^3 = 0.0625 in the first half, and the second half mirrors it: 1 - 0.0625 =
// 0.9375.
TEST(Ease, ValuesAwayFromTheMiddle) {
    EXPECT_NEAR(EvaluateEase(Ease::OutQuad, 0.25f), 0.4375f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::InOutCubic, 0.75f), 0.9375f, 1e-6f);
    // Still on the first arc, which ends at 1 / 2.75, about 0.364: 7.5625 * 0.2^2 = 0.3025.
    EXPECT_NEAR(EvaluateEase(Ease::OutBounce, 0.2f), 0.3025f, 1e-6f);
    // OutBack peaks about 10 % past the end, near t = 0.6, and settles back.
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.6f), 1.0996f, 1e-3f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.9f), 1.f);
}

// Matching is exact: case, inner spaces and spaces at either end all count.
TEST(Ease, UnknownNamesAreRejectedAndLeaveTheOutputAlone) {
    for (const char* name :
         {"", "Bogus", "outback", "OUTBACK", "OutBack ", " Linear", "Out Back"}) {
        SCOPED_TRACE(name);
        // Starts at a value other than the first ease, so a failed parse that resets the output to
        // Linear would show.
        Ease out = Ease::InBounce;
        EXPECT_FALSE(ParseEase(name, out));
        EXPECT_EQ(out, Ease::InBounce);
    }
}

TEST(AnimationCurve, HermiteSegmentsFollowTheTangents) {
    // Leaves (0, 0) with slope 2 and arrives flat at (1, 1).
    const AnimationCurve curve({{0.f, 0.f, 0.f, 2.f}, {1.f, 1.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.f), 0.f);
    // With these tangents the cubic reduces to 2t - t^2: 0.5 - 0.0625 = 0.4375 here, and 1 - 0.25
    // = 0.75 at the middle.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.4375f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.f), 1.f);

    // Tangents equal to the chord's slope give a straight line.
    const AnimationCurve line = AnimationCurve::Linear(0.f, 0.f, 2.f, 4.f);
    // Linear takes start time, start value, end time and end value. From (0, 0) to (2, 4) the
    // slope is 2, so 0.5 gives 1 and 1.5 gives 3.
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.f);
}

// The steep tangents at the outer keys must not carry on past them: before the first key and after
// the last one the curve is flat.
TEST(AnimationCurve, HoldsTheEndValuesOutsideItsKeysAndPassesThroughEveryKey) {
    // Given out of order: sorted on construction.
    const AnimationCurve curve(
        {{1.f, 2.f, 5.f, 5.f}, {0.f, -1.f, 3.f, 3.f}, {2.f, 0.5f, 1.f, 1.f}});
    EXPECT_FLOAT_EQ(curve.Keys().front().time, 0.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-3.f), -1.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.f), -1.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.f), 2.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(9.f), 0.5f);

    // A single key has no segment to interpolate, so its value holds at all times; a curve without
    // keys gives 0.
    EXPECT_FLOAT_EQ(AnimationCurve({{0.3f, 7.f, 1.f, 1.f}}).Evaluate(5.f), 7.f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
}

// Normalized time maps 0 to 1 onto first key to last key. Here 0.5 becomes time 2, halfway between
// 1 and 3, and so the value 20.
TEST(AnimationCurve, NormalizedTimeSpansTheKeyRange) {
    const AnimationCurve curve = AnimationCurve::Linear(1.f, 10.f, 3.f, 30.f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(0.f), 10.f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(0.5f), 20.f);
    EXPECT_FLOAT_EQ(curve.EvaluateNormalized(1.f), 30.f);
}

// Times that are not numbers, and key ranges too wide for float arithmetic, give a value of the
// curve, never NaN, and never read past the keys.
TEST(AnimationCurve, NonFiniteTimesAndHugeRangesStayOnTheCurve) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const AnimationCurve unit = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    // NaN compares false with everything, so a plain range check does not catch it; it must come
    // out as the first key's value.
    EXPECT_EQ(unit.Evaluate(nan), 0.f);
    EXPECT_EQ(unit.Evaluate(inf), 1.f);
    EXPECT_EQ(unit.Evaluate(-inf), 0.f);
    EXPECT_EQ(unit.EvaluateNormalized(nan), 0.f);
    // The key range, big - (-big), overflows to infinity in float, and 0 * infinity is NaN. The
    // test asks only for a finite value between the lowest and highest key.
    const AnimationCurve wide({{-big, 0.f}, {0.f, 0.5f}, {big, 1.f}});
    for (const float t : {0.f, 0.25f, 0.5f, 1.f}) {
        SCOPED_TRACE(t);
        const float value = wide.EvaluateNormalized(t);
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_GE(value, 0.f);
        EXPECT_LE(value, 1.f);
    }
}

TEST(AnimationCurve, LoadsKeysFromJson) {
    AnimationCurve curve;
    ASSERT_TRUE(curve.LoadJson(R"([{"t":0,"v":0,"in":0,"out":2},{"t":1,"v":1}])"));
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].outTangent, 2.f);
    EXPECT_FLOAT_EQ(curve.Keys()[1].inTangent, 0.f);  // absent: flat
    // The same two keys as in the Hermite test above, so the same 0.75 at the middle.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.75f);
}

// Loading is all or nothing. Some documents start with a valid key and fail on a later one, and
// even then the curve keeps both old keys and its straight line. Numbers such as 1e39 are valid
// JSON and fit a double, but exceed float's largest value, about 3.4e38.
TEST(AnimationCurve, BadDocumentsAreRefusedAndKeepTheOldKeys) {
    const char* bad[] = {
        "",
        "not json",
        R"([{"t":0,"v":0})",  // truncated
        "{}",
        "[]",
        "[1, 2]",
        R"([{"v":1}])",
        R"([{"t":0}])",
        R"([{"t":"0","v":1}])",
        R"([{"t":0,"v":1,"in":"steep"}])",
        R"([{"t":0,"v":1,"out":null}])",
        R"([{"t":0,"v":1},[0,1]])",
        R"([{"t":0,"v":0},{"t":1e39,"v":1}])",  // a time past float's range
        R"([{"t":0,"v":1e39}])",
        R"([{"t":0,"v":0,"out":-1e300},{"t":1,"v":1}])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        AnimationCurve curve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        EXPECT_FALSE(curve.LoadJson(text));
        EXPECT_EQ(curve.Keys().size(), 2u);
        EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    }
}

// Lives outside the test because the accessors are plain functions that capture nothing; they
// ignore the target pointer they are given.
float g_Value = 0.f;
float GetValue(void*) {
    return g_Value;
}
void SetValue(void*, const float& v) {
    g_Value = v;
}

TEST(AnimationCurve, ShapesATweenAsItsEase) {
    // A squash-and-stretch pop: overshoots to 120 % halfway, settles on the end.
    AnimationCurve pop;
    ASSERT_TRUE(pop.LoadJson(R"([{"t":0,"v":0,"out":3},{"t":0.5,"v":1.2},{"t":1,"v":1}])"));
    World world;
    // Set before the tween starts, since the curve's output scales the way from the start value to
    // the end value.
    g_Value = 0.f;
    const TweenHandle tween =
        world.Tweens().To<float>(nullptr, &g_Value, &GetValue, &SetValue, 10.f, 1.f).SetEase(pop);
    Tessel::Testing::StepFrames(world, 30);
    // At 0.5 s the curve is on its middle key, so the value is 0 + (10 - 0) * 1.2 = 12, past the
    // tween's end value.
    EXPECT_NEAR(g_Value, 12.f, 1e-3f);
    Tessel::Testing::StepFrames(world, 30);
    EXPECT_FALSE(tween.IsActive());
    // Exact, not near: the finished tween must leave the end value itself.
    EXPECT_EQ(g_Value, 10.f);
}

}  // namespace
