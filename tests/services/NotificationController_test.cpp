// The reminder schedule through the notification stand-in, with the local time and the random
// source injected: fire times by day and time of day, the routine's timing, the channel and
// every notification's properties, unreadable times and documents, the schedule replaced at each
// launch, the lists read once at start, and the report of an opening from a notification.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/notifications/DeviceNotificationsStandIn.h"
#include "services/LogEvents.h"
#include "services/NotificationController.h"
#include "tests/support/DeepJson.h"
#include "tests/support/FrameStep.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

bool s_FirebaseReady = false;

// A day counts from the date of the launch: started on 5 May, day 1 at 11:00 falls on 6 May and
// day 3 at 19:30 on 8 May.
const char* kTwoTimes =
    R"({"times": [{"day": 1, "time": "11:00:00"}, {"day": 3, "time": "19:30:00"}]})";
const char* kOneContent =
    R"({"contents": [{"id": 7, "title": "Come back", "message": "A tray waits", "small_icon": "icon_7"}]})";

// A device (the stand-in, in memory) and a preferences store of one install; each Launch() is
// one start of the app on them, at the given local time.
class Device {
public:
    Device() {
        store.OpenInMemory();
        PrefsUtils::Attach(&store);
        Sdk::DeviceNotifications::Install(&device);
        Sdk::FirebaseAnalytics::Install(&analytics);
        s_FirebaseReady = false;
        LogEvents::SetFirebaseReadyCheck([] { return s_FirebaseReady; });
    }
    ~Device() {
        // The world goes first, so the controller ends while the services and preferences it works
        // with are still installed.
        world.reset();
        LogEvents::SetFirebaseReadyCheck(nullptr);
        Sdk::FirebaseAnalytics::Install(nullptr);
        Sdk::DeviceNotifications::Install(nullptr);
        PrefsUtils::Detach();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // A new app run: a fresh world whose controller reads its lists in the first frame.
    NotificationController& Launch(Engine::LocalTime now = Engine::MakeLocalTime(2026, 5, 5, 10)) {
        world.reset();
        world = std::make_unique<Engine::World>(nullptr, 7);
        world->GetLocalClock().SetStart(now);
        controller = &world->CreateObject("Notifications").AddComponent<NotificationController>();
        world->Step(Testing::kFrameSeconds);  // Awake
        return *controller;
    }
    // Runs the whole scheduling routine as the start-up starts it.
    void Schedule(float delay = NotificationController::kStartUpDelaySeconds) {
        controller->SetupNotificationsWithDelay(delay);
        Seconds(delay + 1.f + 0.1f);
    }
    void Seconds(float seconds) { Testing::StepSeconds(*world, seconds); }
    std::vector<std::string> FireTimes() {
        std::vector<std::string> times;
        const auto stored = device.Store().Notifications();
        for (const Sdk::StoredNotification& n : stored.value())
            times.push_back(Engine::FormatLocalTime(n.notification.fireTime));
        return times;
    }

    Testing::ScopedResourceRoot resources;
    PrefsStore store;
    Sdk::DeviceNotificationsStandIn device;
    Sdk::FirebaseAnalyticsStandIn analytics;
    std::unique_ptr<Engine::World> world;
    NotificationController* controller = nullptr;
};

TEST(NotificationController, SchedulesEachTimeEntryOnItsDayAtItsTimeOfDay) {
    Device phone;
    PrefsUtils::SetString(
        Consts::PREFS_NOTIFICATION_TIMES,
        R"({"times": [{"day": 1, "time": "11:00:00"}, {"day": 3, "time": "19:30:00"},
                                        {"day": 0, "time": "08:00:00"}, {"day": 30, "time": "0:05"}]})");
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, kOneContent);
    phone.Launch(Engine::MakeLocalTime(2026, 5, 5, 10, 0, 0));
    ScopedLogCapture log;
    phone.Schedule();
    // Day 0 at 08:00 is already past at 10:00; it is handed over as it is. 30 days on crosses
    // into June.
    EXPECT_THAT(phone.FireTimes(), ElementsAre("2026-05-05 08:00:00", "2026-05-06 11:00:00",
                                               "2026-05-08 19:30:00", "2026-06-04 00:05:00"));
    // The log follows the order of the list, whereas the store returned the earliest fire time
    // first. The printed hours are the local ones, with no shift although the format ends in GMT.
    // The short form 0:05 is read as five minutes past midnight.
    EXPECT_THAT(log.Lines(Logger::Level::Debug),
                ElementsAre("d Send notification: Id: 7 on time: Wed, 06 May 2026 11:00:00 GMT",
                            "d Send notification: Id: 7 on time: Fri, 08 May 2026 19:30:00 GMT",
                            "d Send notification: Id: 7 on time: Tue, 05 May 2026 08:00:00 GMT",
                            "d Send notification: Id: 7 on time: Thu, 04 Jun 2026 00:05:00 GMT"));
}

TEST(NotificationController, RoutineRegistersTheChannelClearsThenSchedulesWithEveryProperty) {
    Device phone;
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, kTwoTimes);
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, kOneContent);
    NotificationController& controller = phone.Launch();
    controller.SetupNotificationsWithDelay(15.f);
    phone.Seconds(14.9f);
    EXPECT_THAT(phone.device.Store().Channels(), Optional(IsEmpty())) << "nothing before 15 s";
    phone.Seconds(0.2f);
    ASSERT_THAT(phone.device.Store().Channels(),
                Optional(ElementsAre(NotificationController::Channel())));
    EXPECT_THAT(phone.FireTimes(), IsEmpty()) << "one second between clearing and scheduling";
    phone.Seconds(1.f);
    ASSERT_EQ(phone.FireTimes().size(), 2u);

    const Sdk::NotificationChannel channel = phone.device.Store().Channels().value()[0];
    EXPECT_EQ(channel.id, "tessel_notification_channel");
    EXPECT_EQ(channel.name, "Tessel Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(static_cast<int>(channel.importance), 4);
    EXPECT_FALSE(channel.canBypassDnd);
    EXPECT_TRUE(channel.canShowBadge);
    EXPECT_TRUE(channel.enableLights);
    EXPECT_TRUE(channel.enableVibration);
    EXPECT_THAT(channel.vibrationPattern, IsEmpty()) << "the default pattern";
    EXPECT_EQ(static_cast<int>(channel.lockScreenVisibility), 0);

    const Sdk::StoredNotification first = phone.device.Store().Notifications().value()[0];
    EXPECT_EQ(first.channel, "tessel_notification_channel");
    Sdk::DeviceNotification expected;
    expected.title = "Come back";
    expected.text = "A tray waits";
    expected.smallIcon = "icon_7";
    expected.largeIcon = "large_icon_id";
    expected.fireTime = Engine::MakeLocalTime(2026, 5, 6, 11);
    expected.color = Sdk::NotificationColor{0, 87, 231, 255};
    expected.group = "tessel_notification_channel";
    EXPECT_EQ(first.notification, expected) << "every other option at its default";
}

TEST(NotificationController, AnUnreadableTimeIsScheduledAtElevenWithBothErrorLines) {
    struct Case {
        // The text is placed in the document as it stands, so a case brings its own quotes. That
        // allows 1930 to be a number: a value of the wrong kind is read as empty text, which is
        // why its reason quotes nothing.
        const char* time;  // the JSON value
        const char* reason;
    };
    const std::vector<Case> cases = {
        {R"("soon")", "'soon' is not a time of day (hours:minutes:seconds, such as 11:00:00)"},
        {R"("25:00:00")",
         "'25:00:00' is out of range (hours go up to 23, minutes and seconds up to 59)"},
        {R"("11:60:00")",
         "'11:60:00' is out of range (hours go up to 23, minutes and seconds up to 59)"},
        {R"("1:2:3:4")",
         "'1:2:3:4' is not a time of day (hours:minutes:seconds, such as 11:00:00)"},
        {R"(1930)", "'' is not a time of day (hours:minutes:seconds, such as 11:00:00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Device phone;
        // The unreadable entry comes first and is for day 2, the good one is for day 1. Launched
        // on 5 May, the bad one still keeps its day and only its hour falls back, giving 7 May at
        // 11:00.
        PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES,
                              std::string(R"({"times": [{"day": 2, "time": )") + c.time +
                                  R"(}, {"day": 1, "time": "19:30:00"}]})");
        PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, kOneContent);
        ScopedLogCapture log;
        phone.Launch();
        phone.Schedule();
        EXPECT_THAT(phone.FireTimes(), ElementsAre("2026-05-06 19:30:00", "2026-05-07 11:00:00"))
            << "the other entry is unaffected";
        const std::string reason = c.reason;
        // One bad entry makes exactly two error lines, and the second holds a line break within
        // itself. Errors are matched in full, so a changed wording fails here.
        EXPECT_THAT(log.Lines(Logger::Level::Error),
                    ElementsAre("e Exception: Remote parse time error: " + reason + " ",
                                "e Remote parse time error: " + reason + " \nUse default time!"));
    }
}

TEST(NotificationController, OneContentGoesOnEveryNotification) {
    Device phone;
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, kOneContent);
    phone.Launch();
    phone.Schedule();  // the default times
    const std::vector<Sdk::StoredNotification> scheduled =
        phone.device.Store().Notifications().value();
    ASSERT_GT(scheduled.size(), 1u);
    for (const Sdk::StoredNotification& n : scheduled)
        EXPECT_EQ(n.notification.text, "A tray waits");
}

TEST(NotificationController, EachLaunchReplacesTheWholeSchedule) {
    Device phone;
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, kTwoTimes);
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, kOneContent);
    phone.Launch(Engine::MakeLocalTime(2026, 5, 5, 10));
    phone.Schedule();
    EXPECT_THAT(phone.FireTimes(), ElementsAre("2026-05-06 11:00:00", "2026-05-08 19:30:00"));

    // Two days later: the first has been shown, the second is still ahead; both go.
    phone.Launch(Engine::MakeLocalTime(2026, 5, 7, 9));
    phone.Schedule();
    // The same two entries are counted from 7 May this time. The reminder for 8 May at 19:30 from
    // the first launch was still pending, and its absence shows that old and new schedules are not
    // merged.
    EXPECT_THAT(phone.FireTimes(), ElementsAre("2026-05-08 11:00:00", "2026-05-10 19:30:00"));
}

TEST(NotificationController, ListsAreSeededOnceFromTheResourcesAndReadOnlyAtStart) {
    Device phone;
    NotificationController& first = phone.Launch();
    // The first launch found nothing stored, so it copied the built-in texts into the preferences.
    // They are compared as raw text, before any parsing.
    const std::string seededTimes = PrefsUtils::GetString(Consts::PREFS_NOTIFICATION_TIMES, "");
    EXPECT_EQ(seededTimes, Engine::Resources::LoadText("notification_times").value());
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_NOTIFICATION_CONTENTS, ""),
              Engine::Resources::LoadText("notification_contents").value());
    EXPECT_FALSE(first.times().empty());
    EXPECT_FALSE(first.contents().empty());

    // Stored after the start (as a remote fetch does): this launch keeps its lists.
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, kTwoTimes);
    // The count is taken from the running controller, not from the preferences, which hold the
    // two-entry list by now.
    const size_t defaultCount = first.times().size();
    phone.Schedule();
    EXPECT_EQ(phone.FireTimes().size(), defaultCount);

    NotificationController& next = phone.Launch();
    EXPECT_THAT(next.times(), ElementsAre(NotificationTime{1, std::chrono::hours{11}},
                                          NotificationTime{3, std::chrono::hours{19} +
                                                                  std::chrono::minutes{30}}));

    // An empty stored text sends the next launch back to the resource.
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, "");
    EXPECT_EQ(phone.Launch().times().size(), defaultCount);
    // The built-in text was also written back, so later launches find it stored again.
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_NOTIFICATION_TIMES, ""), seededTimes);
}

TEST(NotificationController, BadDocumentsAndEntriesAreTreatedAsAbsentWithAWarning) {
    // What a launch reads from the built-in resources alone.
    size_t builtInContents = 0;
    size_t builtInTimes = 0;
    {
        Device fresh;
        NotificationController& controller = fresh.Launch();
        builtInContents = controller.contents().size();
        builtInTimes = controller.times().size();
    }
    ASSERT_GT(builtInContents, 0u);
    ASSERT_GT(builtInTimes, 0u);

    constexpr size_t kBuiltIn = SIZE_MAX;  // the stored text was unreadable: the resource's
    struct Case {
        std::string contents;
        std::string times;
        size_t contentCount;
        size_t timeCount;
        size_t warnings;
    };
    const std::vector<Case> cases = {
        // An unreadable stored document is absent: the built-in one is seeded and read.
        {"not json", kTwoTimes, kBuiltIn, 2, 2},
        {R"(["contents"])", kTwoTimes, kBuiltIn, 2, 2},
        {R"({"contents": {"id": 1}})", kTwoTimes, kBuiltIn, 2, 2},
        // Nested past the bound: refused before it is built, so no warning ever writes it out.
        {Testing::WithDeepMember(kOneContent), kTwoTimes, kBuiltIn, 2, 2},
        {kOneContent,
         R"({"times": [{"day": )" + Testing::NestedArrays(32000) + R"(, "time": "11:00:00"}]})", 1,
         kBuiltIn, 2},
        // A readable empty list asks for no reminders and is kept.
        {R"({"contents": []})", R"({"times": "11:00:00"})", 0, kBuiltIn, 2},
        // an element that is not an object is skipped; a field of the wrong kind reads as absent
        {R"({"contents": [3, {"id": "7", "title": ["x"], "message": "m"}]})",
         R"({"times": [{"day": "1", "time": "11:00:00"}, {"day": 99999, "time": "11:00:00"}]})", 1,
         1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.substr(0, 80) + " / " + c.times.substr(0, 80));
        const size_t contents = c.contentCount == kBuiltIn ? builtInContents : c.contentCount;
        const size_t times = c.timeCount == kBuiltIn ? builtInTimes : c.timeCount;
        Device phone;
        PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, c.contents);
        PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, c.times);
        ScopedLogCapture log;
        NotificationController& controller = phone.Launch();
        EXPECT_EQ(controller.contents().size(), contents);
        EXPECT_EQ(controller.times().size(), times);
        EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), c.warnings);
        phone.Schedule();
        EXPECT_EQ(phone.FireTimes().size(), contents > 0 ? times : 0);
        // The next launch reads what was seeded in the broken text's place, without a warning.
        if (c.contentCount == kBuiltIn || c.timeCount == kBuiltIn) {
            ScopedLogCapture next;
            NotificationController& again = phone.Launch();
            EXPECT_EQ(again.contents().size(), contents);
            EXPECT_EQ(again.times().size(), times);
            EXPECT_TRUE(next.Lines(Logger::Level::Warning).empty());
        }
    }
}

// A device that keeps nothing (a platform refusing the channel and every post) is said in the
// log, once per refusal, instead of the schedule silently not being there.
TEST(NotificationController, ARefusedChannelAndRefusedPostsAreSaidInTheLog) {
    class RefusingDevice : public Sdk::DeviceNotifications {
    public:
        bool RegisterChannel(const Sdk::NotificationChannel&) override { return false; }
        std::optional<Sdk::NotificationIntent> GetLastNotificationIntent() override { return {}; }
        void CancelAllDisplayedNotifications() override {}
        void CancelAllScheduledNotifications() override {}
        int64_t SendNotification(const Sdk::DeviceNotification&, std::string_view) override {
            return 0;
        }
    };
    Testing::ScopedResourceRoot resources;
    Device phone;
    RefusingDevice refusing;
    Sdk::DeviceNotifications::Install(&refusing);
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_TIMES, kTwoTimes);
    PrefsUtils::SetString(Consts::PREFS_NOTIFICATION_CONTENTS, kOneContent);
    ScopedLogCapture capture;
    phone.Launch();
    phone.Schedule();
    const std::vector<std::string> warnings = capture.Lines(Logger::Level::Warning);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) {
                                return line.find("did not keep the channel") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) {
                                return line.find("refused the notification Come back") !=
                                       std::string::npos;
                            }),
              2);
}

TEST(NotificationController, OpeningFromANotificationIsReportedOnceWhenFirebaseIsReady) {
    Device phone;
    phone.device.SetOpenedFrom(Sdk::NotificationIntent{3, "tessel_notification_channel", {}});
    phone.Launch();
    ScopedLogCapture log;
    phone.Schedule();
    phone.Seconds(2.f);
    EXPECT_THAT(phone.analytics.Recorder().TakeNames(), IsEmpty());
    // The log line is missing as well as the event, so it is the controller that waits for
    // Firebase. Had it logged at once and left the event held by LogEvents, the line would already
    // be there.
    EXPECT_THAT(log.Lines(), ::testing::Not(Contains("d Open app from notification!!!")));

    s_FirebaseReady = true;
    phone.Seconds(0.1f);
    // A tenth of a second is enough for the report; the five seconds after it give a repeated one
    // time to show up.
    phone.Seconds(5.f);
    EXPECT_THAT(phone.analytics.Recorder().TakeNames(), ElementsAre("open_app_from_notification"));
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "d Open app from notification!!!"),
              1);

    // Opened from the launcher: nothing is reported.
    phone.device.SetOpenedFrom(std::nullopt);
    // Firebase is still ready in this launch, so the silence comes from the cleared intent and not
    // from a report that is waiting.
    phone.Launch();
    phone.Schedule();
    EXPECT_THAT(phone.analytics.Recorder().TakeNames(), IsEmpty());
}

}  // namespace
}  // namespace Tessel
