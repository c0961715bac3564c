// The start-up's service steps in the real game: after the Firebase check, the one remote fetch,
// whose values are stored for the next launch only (the ad manager and the reminders read them
// when they start); the reminder schedule 15 s later; the report
// of an opening from a notification once Firebase is ready; nothing fetched when the check fails;
// a damaged device store kept aside and the schedule made again on a fresh one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdSettings.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "sdk/SdkSettings.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/firebase/RemoteConfigStandIn.h"
#include "sdk/notifications/DeviceNotificationsStandIn.h"
#include "sdk/notifications/NotificationStore.h"
#include "services/NotificationController.h"
#include "services/RemoteConfigure.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using Testing::GameSession;
using ::testing::HasSubstr;
using ::testing::Optional;
using Testing::TempDir;

// Stand-ins of this test's own for Firebase, Remote Config, the device's notifications and
// analytics (with the game manager deciding when Firebase is ready).
class Services {
public:
    Services() {
        Sdk::FirebaseApp::Install(&firebase);
        Sdk::RemoteConfig::Install(&remote);
        Sdk::DeviceNotifications::Install(&device);
        Sdk::FirebaseAnalytics::Install(&analytics);
        remote.SetLatency(0.5);
    }
    ~Services() {
        Sdk::FirebaseAnalytics::Install(nullptr);
        Sdk::DeviceNotifications::Install(nullptr);
        Sdk::RemoteConfig::Install(nullptr);
        Sdk::FirebaseApp::Install(nullptr);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    std::vector<std::string> FireTimes() {
        std::vector<std::string> times;
        const auto stored = device.Store().Notifications();
        for (const Sdk::StoredNotification& n : stored.value())
            times.push_back(Engine::FormatLocalTime(n.notification.fireTime));
        return times;
    }
    int Events(const std::string& name) const {
        int count = 0;
        for (const Sdk::RecordedEvent& event : analytics.Recorder().Events())
            count += event.name == name ? 1 : 0;
        return count;
    }

    Sdk::FirebaseAppStandIn firebase;
    Sdk::RemoteConfigStandIn remote;
    Sdk::DeviceNotificationsStandIn device;
    Sdk::FirebaseAnalyticsStandIn analytics;
};

AdPrioritySettings Priorities(const std::string& text) {
    std::vector<std::string> problems;
    std::optional<AdPrioritySettings> parsed = ParseAdPrioritySettings(text, problems);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(AdPrioritySettings{});
}

// Plays a launch on `dir` at 10:00 on 5 May 2026 until `seconds` after it reached Playing.
void Launch(GameSession& game, float seconds) {
    game.World().GetLocalClock().SetStart(Engine::MakeLocalTime(2026, 5, 5, 10));
    ASSERT_TRUE(game.StartPlaying());
    game.RunFrames(static_cast<int>(seconds * 60.f));
}

TEST(GameFlowServices, ValuesFetchedAtOneLaunchAreUsedFromTheNext) {
    Services services;
    Sdk::RemoteConfigServer server;
    const std::string priorities =
        R"({"banner":["iron"],"interstitial":["unity","admob"],"rewardedVideo":["facebook"]})";
    server.values = {{"notification_times", R"({"times":[{"day":2,"time":"09:15:00"}]})"},
                     {"ad_priority_settings", priorities}};
    services.remote.SetServer(server);
    TempDir dir;
    {
        GameSession game(dir.Path());
        Launch(game, 17.f);
        EXPECT_EQ(services.remote.FetchCount(), 1);
        EXPECT_TRUE(RemoteConfigure::Instance()->hasFetched);
        EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_NOTIFICATION_TIMES, ""),
                  R"({"times":[{"day":2,"time":"09:15:00"}]})");
        EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_AD_PRIORITY_SETTINGS, ""), priorities);
        EXPECT_EQ(AdManager::Instance()->prioritySettings(),
                  Priorities(Engine::Resources::LoadText(AdManager::kPriorityResource).value()))
            << "the ad manager read its settings before the fetch";
        EXPECT_TRUE(PrefsUtils::HasKey(Consts::PREFS_NOTIFICATION_CONTENTS));
        EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_NOTIFICATION_CONTENTS, "?"), "")
            << "a key the server lacks is stored empty";
        // This launch scheduled from the lists it read at its start: the built-in times.
        EXPECT_EQ(services.FireTimes().size(), NotificationController::Instance()->times().size());
        EXPECT_GT(services.FireTimes().size(), 1u);
    }
    {
        GameSession game(dir.Path());
        Launch(game, 17.f);
        EXPECT_THAT(services.FireTimes(), ElementsAre("2026-05-07 09:15:00"));
        EXPECT_EQ(AdManager::Instance()->prioritySettings(), Priorities(priorities));
        // The emptied contents came back from the built-in text.
        EXPECT_FALSE(NotificationController::Instance()->contents().empty());
    }
}

TEST(GameFlowServices, TheScheduleFollowsFifteenSecondsAfterTheFirebaseStep) {
    Services services;
    GameSession game;
    game.World().GetLocalClock().SetStart(Engine::MakeLocalTime(2026, 5, 5, 10));
    ASSERT_TRUE(game.RunUntil([&] { return services.firebase.CheckCount() == 1; }));
    game.RunFrames(15 * 60 - 2);
    EXPECT_TRUE(services.device.Store().Channels().value().empty());
    game.RunFrames(4);
    EXPECT_EQ(services.device.Store().Channels().value().size(), 1u) << "registered at 15 s";
    EXPECT_TRUE(services.FireTimes().empty());
    game.RunFrames(61);
    EXPECT_FALSE(services.FireTimes().empty()) << "scheduled one second later";
}

// The device's store found damaged by the scheduling: it is kept aside, the game says so in its
// log and schedules its reminders on a fresh store, instead of silently posting nothing.
TEST(GameFlowServices, ADamagedDeviceStoreIsKeptAsideAndTheRemindersAreScheduledAgain) {
    TempDir dir;
    Sdk::SetDataFolder(dir.Path().string());
    const std::string path = (dir.Path() / Sdk::NotificationStore::kFileName).string();
    {
        Sdk::NotificationStore store;
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(store.PutChannel(NotificationController::Channel()));
    }
    Testing::DamageSqlitePage(path, 2);
    const std::string damaged = Testing::ReadFile(path);
    {
        Services services;
        // As the app does: the stand-in's problems reach the game's log.
        services.device.SetProblemSink([](const std::string& line) { Logger::w(line); });
        ScopedLogCapture capture;
        GameSession game(dir.Path());
        Launch(game, 17.f);
        EXPECT_EQ(Testing::ReadFile(path + ".corrupt-1"), damaged);
        EXPECT_THAT(capture.Lines(Logger::Level::Warning),
                    Contains(AllOf(HasSubstr(path + " is damaged"), HasSubstr(".corrupt-1"))));
        EXPECT_THAT(services.device.Store().Channels(),
                    Optional(ElementsAre(NotificationController::Channel())));
        EXPECT_EQ(services.FireTimes().size(), NotificationController::Instance()->times().size());
        EXPECT_GT(services.FireTimes().size(), 1u);
    }
    Sdk::SetDataFolder({});
}

TEST(GameFlowServices, AFailedFirebaseCheckFetchesNothingAndReportsNoOpening) {
    const std::string kRemoteIds = R"({"settings":[{"provider":"admob","bannerId":"remote"}]})";
    struct Case {
        Sdk::DependencyStatus firebase;
        int fetches;
        int openingEvents;
    };
    for (const Case& c : {Case{Sdk::DependencyStatus::Available, 1, 1},
                          Case{Sdk::DependencyStatus::UnavailableMissing, 0, 0}}) {
        SCOPED_TRACE(Sdk::DependencyStatusName(c.firebase));
        Services services;
        services.firebase.SetAnswer(c.firebase);
        services.remote.SetServer({{{"ad_id_settings", kRemoteIds}}, {}, 0});
        services.device.SetOpenedFrom(
            Sdk::NotificationIntent{1, "tessel_notification_channel", {}});
        GameSession game;
        Launch(game, 17.f);
        EXPECT_EQ(services.remote.FetchCount(), c.fetches);
        // The ad manager seeds the key from its resource at start-up; only a fetch stores the
        // server's text.
        EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_AD_ID_SETTINGS, "") == kRemoteIds,
                  c.fetches == 1);
        EXPECT_EQ(services.Events("open_app_from_notification"), c.openingEvents);
        EXPECT_FALSE(services.FireTimes().empty()) << "reminders do not need Firebase";
    }
}

}  // namespace
}  // namespace Tessel
