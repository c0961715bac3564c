// The local calendar: the text form the game writes and reads, and a set start that moves on
// with the world's real clock (never the system's) so fixed-step runs see the same times.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/LocalClock.h"
#include "engine/core/World.h"
#include "tests/support/FrameStep.h"

namespace Engine {
namespace {

TEST(LocalTime, FormatsAndReadsBackTheGamesTextForm) {
    const LocalTime time = MakeLocalTime(2026, 5, 8, 19, 30, 5);
    EXPECT_EQ(FormatLocalTime(time), "2026-05-08 19:30:05");
    EXPECT_EQ(ParseLocalTime("2026-05-08 19:30:05"), time);
    EXPECT_EQ(ParseLocalTime("2026-05-08T19:30:05"), time);
    EXPECT_EQ(FormatLocalTime(MakeLocalTime(2028, 2, 29)), "2028-02-29 00:00:00");
}

TEST(LocalTime, RefusesEveryOtherText) {
    for (const char* text : {"", "2026-05-08", "2026-05-08 19:30", "2026-5-8 19:30:05",
                             "2026-02-30 10:00:00", "2027-02-29 10:00:00", "2026-13-01 10:00:00",
                             "2026-05-08 24:00:00", "2026-05-08 23:60:00", "2026-05-08 23:59:60",
                             "2026-05-08 +1:00:00", "2026-05-08 19:30:05 ", "tomorrow at ten"}) {
        EXPECT_EQ(ParseLocalTime(text), std::nullopt) << text;
    }
}

TEST(LocalClock, ASetStartMovesOnWithTheWorldsRealClockOnly) {
    World world;
    world.GetClock().SetTimeScale(0.25f);  // scaled time must not matter
    LocalClock& clock = world.GetLocalClock();
    EXPECT_TRUE(clock.IsSystemTime());
    clock.SetStart(MakeLocalTime(2026, 5, 5, 23, 59, 58));
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2026-05-05 23:59:58");
    Tessel::Testing::StepFrames(world, 59);
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2026-05-05 23:59:58") << "59 frames: under a second";
    Tessel::Testing::StepFrames(world, 121);
    EXPECT_EQ(FormatLocalTime(clock.Now()), "2026-05-06 00:00:01") << "3 s later, the next day";
}

}  // namespace
}  // namespace Engine
