// The desktop backend's pointer rules: the mouse is finger 0, touch contacts get small ids from 1,
// echoed events are dropped, and window positions land in game-frame pixels.

#include <gtest/gtest.h>

#include <optional>

#include "engine/backend/sdl/PointerTracker.h"
#include "engine/backend/sdl/WindowLayout.h"

using namespace Engine;

namespace {

constexpr uint32_t kMouse = 0;
constexpr int64_t kScreen = 7;  // a touch-screen device id
constexpr auto Down = PointerEvent::Kind::Down;
constexpr auto Move = PointerEvent::Kind::Move;
constexpr auto Up = PointerEvent::Kind::Up;

std::optional<PointerEvent> Mapped(bool mapped, const PointerEvent& event) {
    return mapped ? std::optional<PointerEvent>(event) : std::nullopt;
}

void ExpectPointer(const std::optional<PointerEvent>& event, PointerEvent::Kind kind, int finger,
                   Vec2 at = {}) {
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, kind);
    EXPECT_EQ(event->fingerId, finger);
    EXPECT_EQ(event->position, at);
}

}  // namespace

TEST(SdlPointerTracker, LeftMouseButtonIsFingerZeroAndMovesOnlyWhileHeld) {
    PointerTracker tracker;
    PointerEvent e;
    EXPECT_FALSE(tracker.MouseMotion(kMouse, {1, 1}, e)) << "hovering is not a touch";
    EXPECT_FALSE(tracker.MouseButton(kMouse, false, true, {1, 1}, e)) << "right button";

    ExpectPointer(Mapped(tracker.MouseButton(kMouse, true, true, {10, 20}, e), e), Down, 0,
                  {10, 20});
    EXPECT_FALSE(tracker.MouseButton(kMouse, true, true, {10, 20}, e)) << "a second press";
    ExpectPointer(Mapped(tracker.MouseMotion(kMouse, {12, 25}, e), e), Move, 0, {12, 25});
    ExpectPointer(Mapped(tracker.MouseButton(kMouse, true, false, {13, 26}, e), e), Up, 0,
                  {13, 26});
    EXPECT_FALSE(tracker.MouseMotion(kMouse, {14, 27}, e));
    EXPECT_FALSE(tracker.MouseButton(kMouse, true, false, {14, 27}, e)) << "release twice";
}

TEST(SdlPointerTracker, EchoedEventsOfTheOtherSourceAreDropped) {
    PointerTracker tracker;
    PointerEvent e;
    // A touch that SDL also reports as a mouse click counts once, as its finger.
    ExpectPointer(Mapped(tracker.FingerDown(kScreen, 100, {5, 5}, e), e), Down, 1, {5, 5});
    EXPECT_FALSE(tracker.MouseButton(PointerTracker::kTouchMouseId, true, true, {5, 5}, e));
    EXPECT_FALSE(tracker.MouseMotion(PointerTracker::kTouchMouseId, {6, 6}, e));
    EXPECT_FALSE(tracker.MouseHeld());
    // A click that SDL also reports as a touch counts once, as finger 0.
    ExpectPointer(Mapped(tracker.MouseButton(kMouse, true, true, {9, 9}, e), e), Down, 0, {9, 9});
    EXPECT_FALSE(tracker.FingerDown(PointerTracker::kMouseTouchId, 0, {9, 9}, e));
    EXPECT_FALSE(tracker.FingerUp(PointerTracker::kMouseTouchId, 0, {9, 9}, e));
}

TEST(SdlPointerTracker, ContactsTakeTheLowestFreeSmallIdAndKeepItUntilLifted) {
    PointerTracker tracker;
    PointerEvent e;
    // SDL finger ids are large and arbitrary; the same id on another device is another contact.
    ExpectPointer(Mapped(tracker.FingerDown(kScreen, 9000, {}, e), e), Down, 1);
    ExpectPointer(Mapped(tracker.FingerDown(kScreen, 4242, {}, e), e), Down, 2);
    ExpectPointer(Mapped(tracker.FingerDown(kScreen + 1, 9000, {}, e), e), Down, 3);
    EXPECT_FALSE(tracker.FingerDown(kScreen, 4242, {}, e)) << "a contact already down";

    ExpectPointer(Mapped(tracker.FingerMotion(kScreen, 4242, {3, 4}, e), e), Move, 2, {3, 4});
    ExpectPointer(Mapped(tracker.FingerUp(kScreen, 9000, {}, e), e), Up, 1);
    EXPECT_FALSE(tracker.FingerMotion(kScreen, 9000, {}, e)) << "lifted contacts are unknown";
    EXPECT_FALSE(tracker.FingerUp(kScreen, 9000, {}, e));
    // The freed id 1 is handed out again.
    ExpectPointer(Mapped(tracker.FingerDown(kScreen, 555, {}, e), e), Down, 1);
}

TEST(SdlPointerTracker, ContactsBeyondWhatInputTracksAreIgnoredUntilOneLifts) {
    PointerTracker tracker;
    PointerEvent e;
    for (int i = 0; i < PointerTracker::kMaxContacts; ++i)
        ASSERT_TRUE(tracker.FingerDown(kScreen, i, {}, e));
    EXPECT_EQ(e.fingerId, Input::kMaxTouches - 1) << "ids stay below Input's finger count";
    EXPECT_FALSE(tracker.FingerDown(kScreen, 99, {}, e));
    EXPECT_FALSE(tracker.FingerUp(kScreen, 99, {}, e)) << "the ignored contact never began";
    ASSERT_TRUE(tracker.FingerUp(kScreen, 3, {}, e));
    ExpectPointer(Mapped(tracker.FingerDown(kScreen, 99, {}, e), e), Down, 4);
}

TEST(SdlPointerTracker, ResetForgetsHeldPointersWithoutReportingThem) {
    PointerTracker tracker;
    PointerEvent e;
    ASSERT_TRUE(tracker.MouseButton(kMouse, true, true, {}, e));
    ASSERT_TRUE(tracker.FingerDown(kScreen, 1, {}, e));
    tracker.Reset();
    EXPECT_FALSE(tracker.MouseMotion(kMouse, {}, e));
    EXPECT_FALSE(tracker.MouseButton(kMouse, true, false, {}, e));
    EXPECT_FALSE(tracker.FingerUp(kScreen, 1, {}, e));
    ExpectPointer(Mapped(tracker.MouseButton(kMouse, true, true, {}, e), e), Down, 0);
}

TEST(SdlWindowLayout, DefaultWindowIsPhoneShapedAndFitsTheDisplay) {
    struct Case {
        Vec2 usable;
        Vec2 expected;
    };
    const Case cases[] = {
        {{1920, 1050}, {436, 945}},   // landscape desktop: 90 % of the height
        {{1080, 1920}, {797, 1728}},  // portrait screen
        {{400, 2000}, {360, 780}},    // too narrow for 90 % height: width decides
        {{1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const Vec2 size = DefaultWindowSize(c.usable);
        EXPECT_EQ(size, c.expected) << c.usable.x << "x" << c.usable.y;
        EXPECT_LE(size.x, c.usable.x);
        EXPECT_LE(size.y, c.usable.y);
    }
}

TEST(SdlWindowLayout, LetterboxCentresTheFrameWithBarsOnTheSpareAxis) {
    struct Case {
        Vec2 output;
        Vec2 content;
        Rect expected;
    };
    const Case cases[] = {
        {{720, 1560}, {720, 1560}, {0, 0, 720, 1560}},     // same size
        {{1440, 3120}, {720, 1560}, {0, 0, 1440, 3120}},   // HiDPI: scaled up
        {{1000, 1560}, {720, 1560}, {140, 0, 720, 1560}},  // bars left and right
        {{720, 2000}, {720, 1560}, {0, 220, 720, 1560}},   // bars top and bottom
        {{360, 390}, {720, 1560}, {90, 0, 180, 390}},      // scaled down
        {{500, 800}, {0, 0}, {0, 0, 500, 800}},            // no frame size yet: the output
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LetterboxRect(c.output, c.content), c.expected)
            << c.output.x << "x" << c.output.y << " <- " << c.content.x << "x" << c.content.y;
    }
}

TEST(SdlWindowLayout, PointerPositionsLandInFramePixels) {
    // A HiDPI window of 500x1000 points (1000x2000 pixels) showing a 720x1560 frame: the frame
    // is drawn 923x2000 pixels at x 38.
    const PointerSpace space{{500, 1000}, {1000, 2000}, {720, 1560}};
    const Rect box = LetterboxRect(space.outputPixels, space.content);
    ASSERT_EQ(box, (Rect{38, 0, 923, 2000}));

    const Vec2 topLeft = space.FromWindowPoint({19, 0});
    EXPECT_NEAR(topLeft.x, 0.f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 0.f, 1e-3f);
    const Vec2 centre = space.FromWindowPoint({250, 500});
    EXPECT_NEAR(centre.x, 360.f, 0.5f);
    EXPECT_NEAR(centre.y, 780.f, 1e-3f);
    const Vec2 fingerCentre = space.FromNormalized({0.5f, 0.5f});
    EXPECT_NEAR(fingerCentre.x, centre.x, 1e-3f);
    EXPECT_NEAR(fingerCentre.y, centre.y, 1e-3f);
    EXPECT_LT(space.FromWindowPoint({2, 10}).x, 0.f) << "a click on the bar is off the frame";

    // Before the game sets a render resolution the frame is the window's pixels.
    const PointerSpace unscaled{{500, 1000}, {1000, 2000}, {}};
    EXPECT_EQ(unscaled.FromWindowPoint({100, 200}), (Vec2{200, 400}));
}
