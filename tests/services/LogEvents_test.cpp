// Usage events reach exactly the analytics services that are ready, and the stand-ins record
// what would have been sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "foundation/Logger.h"
#include "sdk/SdkSettings.h"
#include "sdk/facebook/FacebookSdk.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "services/LogEvents.h"
#include "tests/support/FrameStep.h"
#include "tests/support/TempDir.h"

using namespace Tessel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Kept at namespace scope so that the capture-free lambda installed in SetUp can read it. The
// check runs at each call, so a test changes readiness at any point by assigning here.
bool s_FirebaseReady = false;

// Fresh stand-ins installed for one test, Firebase readiness under the test's control.
class LogEventsTest : public ::testing::Test {
protected:
    // The readiness flag and the events held by LogEvents outlive a single fixture, so both are
    // reset here. An event logged before readiness in one test, such as the Open_app of the
    // default-readiness test, could otherwise turn up first in the next test's recorder.
    void SetUp() override {
        s_FirebaseReady = false;
        LogEvents::SetFirebaseReadyCheck([] { return s_FirebaseReady; });
        Sdk::FirebaseAnalytics::Install(&firebase);
        Sdk::FacebookSdk::Install(&facebook);
        LogEvents::ResetEarlyEvents();
    }
    // The installed pointers refer to members of this fixture, so they are taken out before those
    // members are destroyed. Clearing the data folder keeps later tests in memory only, which the
    // last test depends on.
    void TearDown() override {
        LogEvents::SetFirebaseReadyCheck(nullptr);
        Sdk::FirebaseAnalytics::Install(nullptr);
        Sdk::FacebookSdk::Install(nullptr);
        Sdk::SetDataFolder({});
    }

    // Keeps the recorded order, so ElementsAre on the result checks the sequence as well as the
    // content.
    std::vector<std::string> Names(const Sdk::EventRecorder& recorder) const {
        std::vector<std::string> names;
        for (const Sdk::RecordedEvent& event : recorder.Events())
            names.push_back(event.name);
        return names;
    }

    Sdk::FirebaseAnalyticsStandIn firebase;
    Sdk::FacebookSdkStandIn facebook;
};

// A file that cannot be opened gives an empty list, which the caller's size check then reports.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(LogEventsTest, EachEventReachesOnlyTheServicesThatAreReady) {
    struct Case {
        bool firebaseReady;
        bool facebookInitialized;
        bool toFirebase;
        bool toFacebook;
    };
    // The mixed rows show that the services are judged separately: one being ready neither blocks
    // nor enables the other.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, true},
        {true, false, true, false},
        {true, true, true, true},
    };
    // After start-up: both services have been ready once, so nothing is held for them.
    s_FirebaseReady = true;
    facebook.SetInitialized(true);
    // Without this flush the first row's event would be held for both services, and the second row
    // would then deliver two events to Facebook instead of one.
    LogEvents::FlushEarlyEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "firebase ready " << c.firebaseReady
                                        << ", facebook initialised " << c.facebookInitialized);
        firebase.Recorder().ClearEvents();
        facebook.Recorder().ClearEvents();
        s_FirebaseReady = c.firebaseReady;
        facebook.SetInitialized(c.facebookInitialized);
        ScopedLogCapture log;

        LogEvents::Log("Button_pause");

        EXPECT_EQ(firebase.Recorder().Events().size(), c.toFirebase ? 1u : 0u);
        EXPECT_EQ(facebook.Recorder().Events().size(), c.toFacebook ? 1u : 0u);
        EXPECT_THAT(log.Lines(), IsEmpty()) << "events never reach the debug log";
    }
}

TEST_F(LogEventsTest, EventsBeforeAServiceFirstBecomesReadyReachItThenLaterOnesAreDropped) {
    LogEvents::Log("Open_app");  // the launch: neither service is ready yet
    facebook.SetInitialized(true);
    // Events are held per service: this delivers Open_app to Facebook while Firebase's copy keeps
    // waiting.
    LogEvents::FlushEarlyEvents();  // the Facebook SDK reports its initialisation
    EXPECT_THAT(Names(facebook.Recorder()), ElementsAre("Open_app"));
    EXPECT_THAT(firebase.Recorder().Events(), IsEmpty());

    s_FirebaseReady = true;  // ready, but nobody flushed: the next event sends the held one first
    LogEvents::Log("Button_pause");
    EXPECT_THAT(Names(firebase.Recorder()), ElementsAre("Open_app", "Button_pause"));
    // Open_app appears once here, so sending Firebase its held event does not repeat it to
    // Facebook.
    EXPECT_THAT(Names(facebook.Recorder()), ElementsAre("Open_app", "Button_pause"));

    // Once ready, a service that is not ready at the moment of an event misses it for good.
    s_FirebaseReady = false;
    LogEvents::Log("No_Quit");
    s_FirebaseReady = true;
    // Firebase has already been ready once, so No_Quit was not held and this flush has nothing to
    // deliver to it.
    LogEvents::FlushEarlyEvents();
    EXPECT_THAT(Names(firebase.Recorder()), ElementsAre("Open_app", "Button_pause"));
}

TEST_F(LogEventsTest, OnlyABoundedFewEventsAreHeldBeforeReadiness) {
    // Logs three times the limit, so two thirds of the events have to be dropped.
    for (int i = 0; i < 3 * static_cast<int>(LogEvents::kMaxEarlyEvents); ++i)
        LogEvents::Log("event_" + std::to_string(i));
    s_FirebaseReady = true;
    LogEvents::FlushEarlyEvents();
    // An assertion that stops the test, because front() on an empty list would be undefined.
    ASSERT_EQ(firebase.Recorder().Events().size(), LogEvents::kMaxEarlyEvents);
    EXPECT_EQ(firebase.Recorder().Events().front().name, "event_0") << "the earliest are kept";
}

TEST_F(LogEventsTest, TheDefaultReadinessIsFalseWithoutAGameManager) {
    // Passing null brings back the built-in check in place of the one from SetUp.
    LogEvents::SetFirebaseReadyCheck(nullptr);
    Engine::World world;
    EXPECT_FALSE(LogEvents::IsFirebaseReady());
    LogEvents::Log("Open_app");
    EXPECT_THAT(firebase.Recorder().Events(), IsEmpty());
    EXPECT_EQ(world.ObjectCount(), 0u) << "an analytics call must not create a game manager";
}

TEST_F(LogEventsTest, StandInsAppendOneJsonLinePerEventWithTheWorldTime) {
    Testing::TempDir dir("events");
    const std::string folder = dir.Path().string();
    Sdk::SetDataFolder(folder);
    s_FirebaseReady = true;
    facebook.SetInitialized(true);
    Engine::World world;
    // Thirty frames of 1/60 s put the clock at 0.5 s for the first event; the single step after it
    // gives 31/60 s for the second.
    Testing::StepFrames(world, 30);

    LogEvents::Log("Open_app");
    world.Step(Testing::kFrameSeconds);
    LogEvents::Log("{0}_full__load");  // names are written as given, braces and all

    for (const char* file :
         {Sdk::FirebaseAnalyticsStandIn::kFileName, Sdk::FacebookSdkStandIn::kFileName}) {
        SCOPED_TRACE(file);
        const std::vector<std::string> lines = ReadLines(folder + "/" + file);
        ASSERT_EQ(lines.size(), 2u);
        // Checked on the raw text because a parsed nlohmann object no longer shows the order in
        // which members were written.
        EXPECT_TRUE(lines[0].starts_with(R"({"time":)")) << lines[0];
        const auto first = nlohmann::json::parse(lines[0]);
        const auto second = nlohmann::json::parse(lines[1]);
        EXPECT_EQ(first["name"], "Open_app");
        EXPECT_NEAR(first["time"].get<double>(), 0.5, 1e-9);
        EXPECT_EQ(second["name"], "{0}_full__load");
        EXPECT_NEAR(second["time"].get<double>(), 31.0 / 60.0, 1e-9);
    }
}

TEST_F(LogEventsTest, WithoutADataFolderEventsStayInMemory) {
    s_FirebaseReady = true;
    LogEvents::Log("Yes_Quit");
    EXPECT_THAT(Names(firebase.Recorder()), ElementsAre("Yes_Quit"));
    // With no folder set there is no path to write to, and the event above is still recorded.
    EXPECT_EQ(Sdk::DataFilePath(Sdk::FirebaseAnalyticsStandIn::kFileName), "");
}
