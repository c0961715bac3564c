// Touch phases built from raw pointer events, as a phone reports them.

#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace Engine;

namespace {
// The braces fill the event in member order: kind, finger, then x and y together as the nested
// position.
PointerEvent Ev(PointerEvent::Kind kind, int finger, float x, float y) {
    return {kind, finger, {x, y}};
}
constexpr auto Down = PointerEvent::Kind::Down;
constexpr auto Move = PointerEvent::Kind::Move;
constexpr auto Up = PointerEvent::Kind::Up;
constexpr auto Cancel = PointerEvent::Kind::Cancel;
}  // namespace

// Events pushed before a BeginFrame show up in the touches only after it, so each check follows
// its own push and BeginFrame.
TEST(Input, PressMoveHoldRelease) {
    Input input;
    input.PushPointer(Ev(Down, 0, 10, 10));
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    input.PushPointer(Ev(Move, 0, 15, 12));
    input.PushPointer(Ev(Move, 0, 20, 14));  // coalesced into one Moved
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{20, 14}));
    // The delta spans the whole frame, from (10, 10) to (20, 14), not just the last queued step of
    // (5, 2).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{10, 4}));

    // Nothing was pushed since the last frame, and a finger still down must then read as
    // Stationary rather than repeat Moved.
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    input.PushPointer(Ev(Up, 0, 21, 14));
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1) << "an ended touch is reported in the frame it ends";
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, TapWithinOneFrameIsSpreadOverTwo) {
    Input input;
    input.PushPointer(Ev(Down, 0, 5, 5));
    input.PushPointer(Ev(Up, 0, 5, 5));
    input.PushPointer(Ev(Down, 0, 6, 6));  // a second tap queued behind the first
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // The second Down stays queued until the first tap has shown both its phases, so one batch of
    // three events takes three frames: Began, Ended, Began.
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{6, 6}));
}

TEST(Input, MultiTouchSwitchReportsOnlyTheFirstFinger) {
    Input input;
    input.SetMultiTouchEnabled(false);
    input.PushPointer(Ev(Down, 3, 1, 1));
    input.BeginFrame();
    // The later finger has the lower id, so reporting finger 3 shows that the press order decides,
    // not the id.
    input.PushPointer(Ev(Down, 1, 2, 2));
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    // No new event is pushed here: finger 1 was tracked while hidden, so switching back on is
    // enough to report it.
    input.SetMultiTouchEnabled(true);
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 2);
}

TEST(Input, CancelAndLostFocusEndTouchesAsCanceled) {
    Input input;
    input.PushPointer(Ev(Down, 0, 1, 1));
    input.BeginFrame();
    input.PushPointer(Ev(Cancel, 0, 1, 1));
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);

    input.PushPointer(Ev(Down, 1, 1, 1));
    input.BeginFrame();
    // This second frame moves finger 1 past Began, so CancelAll acts on a touch that is merely
    // being held.
    input.BeginFrame();
    input.CancelAll();
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(Input, BackKeyEdges) {
    Input input;
    input.PushBackKey(true);
    input.BeginFrame();
    EXPECT_TRUE(input.BackKeyDown());
    EXPECT_FALSE(input.BackKeyUp());
    // The key is still held, so only the down edge ends after one frame.
    input.BeginFrame();
    EXPECT_FALSE(input.BackKeyDown());
    EXPECT_TRUE(input.BackKeyHeld());
    input.PushBackKey(false);
    input.BeginFrame();
    EXPECT_TRUE(input.BackKeyUp());
    EXPECT_FALSE(input.BackKeyHeld());
}
