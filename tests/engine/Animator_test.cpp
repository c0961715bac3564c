// The animation state player: states read from designer data, each posing its targets from the
// state's start and holding the end, and the data file's errors.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

// "In" gives no length, so its last key at 0.5 s sets it, while its alpha track ends earlier, at
// 0.25 s. The track without a path drives the animator's own object, and "Missing" matches no
// child, so playing must pass over it. "Spin" states a length of 2 s although its last key is at 1
// s.
constexpr const char* kController = R"({"states": {
    "In": {"tracks": [
        {"path": "Panel/Title", "property": "y", "keys": [{"t": 0, "v": -100}, {"t": 0.5, "v": 0}]},
        {"property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 0.25, "v": 1}]},
        {"path": "Missing", "property": "scale", "keys": [{"t": 0, "v": 0}]}]},
    "Spin": {"length": 2, "tracks": [
        {"path": "Panel", "property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 90}]}]}}})";

TEST(Animator, PlaysAStateFromItsStartAndHoldsItsEnd) {
    std::string error;
    auto parsed = AnimatorController::Parse(kController, error);
    ASSERT_TRUE(parsed.has_value()) << error;
    World world;
    GameObject& root = world.CreateObject("Screen");
    auto& group = root.AddComponent<CanvasGroup>();
    // The parents matter: a track's path is followed by name from the animator's object, so
    // "Panel/Title" needs Title under Panel under the root.
    GameObject& panel = world.CreateObject("Panel", &root.GetTransform());
    GameObject& title = world.CreateObject("Title", &panel.GetTransform());
    auto& titleRect = title.AddComponent<RectTransform>();
    auto& animator =
        root.AddComponent<Animator>(std::make_shared<const AnimatorController>(*parsed));

    // An unknown name is refused and leaves no state current.
    EXPECT_FALSE(animator.Play("Nope"));
    EXPECT_EQ(animator.CurrentStateName(), "");
    ASSERT_TRUE(animator.Play("In"));
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 0.5f) << "the last key, when no length";
    // These values are read before any Step, so Play itself applies the pose at time 0. Otherwise
    // the title could be seen at its old place for a frame.
    EXPECT_FLOAT_EQ(titleRect.anchoredPosition().y, -100.f) << "posed at once";
    EXPECT_FLOAT_EQ(group.alpha(), 0.f);
    // Fifteen steps must reach 0.25 s, where alpha is done, yet stay short of 0.5 s, where the
    // title arrives. Thirty more go past the end, and the state's time then stays at 0.5 instead
    // of running on.
    for (int i = 0; i < 15; ++i)
        world.Step();
    EXPECT_FLOAT_EQ(group.alpha(), 1.f);
    EXPECT_LT(titleRect.anchoredPosition().y, 0.f);
    for (int i = 0; i < 30; ++i)
        world.Step();
    EXPECT_FLOAT_EQ(titleRect.anchoredPosition().y, 0.f);
    EXPECT_FLOAT_EQ(animator.CurrentStateTime(), 0.5f);

    // The last argument is a fraction of the state's length, not seconds: 0.5 of 2 s starts at 1
    // s. That is the time of the last key, so the rotation is already 90.
    ASSERT_TRUE(animator.Play("Spin", -1, 0.5f));
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 2.f) << "an explicit length";
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalRotation(), 90.f)
        << "half of 2 s is past the last key";
}

// Each text breaks one rule, and the message must name the state, property or key concerned, so
// that whoever edits the data can find it. Only a fragment is compared, which leaves the rest of
// the wording free.
TEST(AnimatorController, BadDataIsNamed) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"[]", "not an object"},
        {R"({"states": {}})", "\"states\""},
        {R"({"states": {"In": {}}})", "'In' has no \"tracks\""},
        {R"({"states": {"In": {"tracks": [{"property": "size", "keys": [{"t": 0, "v": 0}]}]}}})",
         "unknown property 'size'"},
        {R"({"states": {"In": {"tracks": [{"property": "x", "keys": []}]}}})", "\"keys\""},
        {R"({"states": {"In": {"tracks": [{"property": "x", "path": 3, "keys": [{"t": 0, "v": 0}]}]}}})",
         "\"path\""},
        {R"({"states": {"In": {"length": -1, "tracks": []}}})", "\"length\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    // Load reports a file it cannot open with a null pointer and the file's name in the message,
    // not with an exception.
    EXPECT_EQ(AnimatorController::Load("data/no_such_file.json", error), nullptr);
    EXPECT_NE(error.find("no_such_file.json"), std::string::npos);
}

}  // namespace
