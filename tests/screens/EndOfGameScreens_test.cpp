// The built screens on phones of several shapes: hidden at the start, and when shown every
// named button is on screen and takes the touch at its centre; the thanks screen covers all.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/screens/EndOfGameFixture.h"

using namespace Tessel;
using namespace Tessel::Testing;

namespace {

// Builds the screens at several phone sizes and opens them one after another, asking the event
// system which button would take a touch at each button's centre. ExpectPressable does this for
// one button, and the name lists tell which buttons belong to which screen. The game over screen
// stays open beneath the rest, so its buttons also show whether a popup or the thanks screen
// blocks touches. A popup is hidden and its animation run out before the next one opens, as its
// shadow would otherwise cover what follows.
constexpr const char* kGameOverButtons[] = {"gameover_replay", "leaderboard", "rate", "policy"};
constexpr const char* kRatingButtons[] = {"remind_later", "rate_now"};
constexpr const char* kQuitButtons[] = {"quit_no", "quit_yes"};

// The button takes a touch at its centre, which lies on the screen.
void ExpectPressable(EndOfGameSession& session, const char* name) {
    SCOPED_TRACE(name);
    const std::optional<Engine::Vec2> centre = session.ButtonCentre(name);
    // A failed ASSERT leaves this helper only, so the caller goes on with its next button.
    ASSERT_TRUE(centre.has_value()) << "not drawn";
    const Engine::Vec2 screen = session.World().GetPlatform()->ScreenSize();
    EXPECT_TRUE(centre->x > 0.f && centre->x < screen.x && centre->y > 0.f && centre->y < screen.y)
        << "centre (" << centre->x << ", " << centre->y << ") off a " << screen.x << "x" << screen.y
        << " screen";
    const Engine::Button* hit = session.Events().ButtonAt(*centre);
    ASSERT_NE(hit, nullptr) << "nothing takes the touch";
    // Comparing names catches a different button lying on top, which would also give a hit.
    EXPECT_EQ(hit->GetGameObject().Name(), name);
}

}  // namespace

TEST(EndOfGameScreens, EveryButtonIsOnScreenAndTakesItsTouchOnEachPhoneShape) {
    struct Shape {
        Engine::Vec2 screen;
        Engine::Rect safeArea;  // pixels from the top-left; empty: the whole screen
    };
    // In the notched row the safe area starts at 130 and is 2130 high, so it ends at 2260 and
    // leaves 80 of the 2340 pixels at the bottom.
    const Shape shapes[] = {
        {{1080.f, 1920.f}, {}},                            // 9:16
        {{1080.f, 2340.f}, {}},                            // 9:19.5
        {{1080.f, 2340.f}, {0.f, 130.f, 1080.f, 2130.f}},  // 9:19.5 with a notch and a bar
        {{1080.f, 2520.f}, {}},                            // 9:21
        {{1536.f, 2048.f}, {}},                            // 3:4 tablet
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.screen.x << "x" << shape.screen.y << " safe top "
                                        << shape.safeArea.y);
        // Screen size and safe area go in through the session's constructor, so each shape needs
        // its own session.
        Engine::HeadlessBackend::Options options;
        options.screenSize = shape.screen;
        options.safeArea = shape.safeArea;
        EndOfGameSession session(options);
        for (const char* name : {"gameover_replay", "leaderboard", "rate", "policy", "remind_later",
                                 "rate_now", "quit_no", "quit_yes"}) {
            EXPECT_FALSE(session.ButtonCentre(name).has_value()) << name << " drawn while hidden";
        }
        EXPECT_FALSE(session.Highscore().canvas()->Enabled());
        EXPECT_FALSE(session.Thanks().canvas()->Enabled());

        session.GameOver().ConfigureData(10, 10);
        session.GameOver().Show();
        session.RunFrames(12);
        for (const char* name : kGameOverButtons)
            ExpectPressable(session, name);

        session.Rating().Show();
        session.RunFrames(12);
        for (const char* name : kRatingButtons)
            ExpectPressable(session, name);
        // These buttons are still drawn, so they have a centre, but a touch there must reach no
        // button at all. The popup's shadow has to take it instead of letting it through.
        for (const char* name : kGameOverButtons) {
            const std::optional<Engine::Vec2> centre = session.ButtonCentre(name);
            ASSERT_TRUE(centre.has_value());
            EXPECT_EQ(session.Events().ButtonAt(*centre), nullptr)
                << name << " must sit under the rating popup's shadow";
        }
        session.Rating().Hide();
        session.RunFrames(12);

        session.Quit().Show();
        // The quit popup needs 60 frames where the others need 12, because its two buttons pop in
        // after the slide and the second settles at 1.0 s.
        session.RunFrames(60);
        for (const char* name : kQuitButtons)
            ExpectPressable(session, name);
        session.Quit().Hide();
        session.RunFrames(60);

        session.Thanks().Show();
        // No frames run between Show and this check: the thanks screen switches on at once, and
        // off again in the same way.
        EXPECT_TRUE(session.Thanks().canvas()->Enabled());
        const std::optional<Engine::Vec2> replay = session.ButtonCentre("gameover_replay");
        ASSERT_TRUE(replay.has_value());
        EXPECT_EQ(session.Events().ButtonAt(*replay), nullptr) << "the thanks screen covers all";
        session.Thanks().Hide();
        EXPECT_FALSE(session.Thanks().canvas()->Enabled());
        // The same point takes touches again, which shows that the thanks screen was what blocked
        // it and that game over stayed open throughout.
        EXPECT_NE(session.Events().ButtonAt(*replay), nullptr);
    }
}
