// The leaderboard manager's routines against the Play Games stand-in: sign-in on demand (refused,
// at once, late), the highscore posted only when above 0, the screen opened only after the post
// has been answered, and the sign-in and post operations on their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playgames/PlayGamesSettings.h"
#include "sdk/playgames/PlayGamesStandIn.h"
#include "services/LeaderboardManager.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel {
namespace {

// A world with a leaderboard manager on a stand-in of its own (so each rig starts with an empty
// score table and nobody signed in), configured as at start-up.
class LeaderboardRig {
public:
    LeaderboardRig() {
        Sdk::PlayGames::Install(&service);
        world = std::make_unique<Engine::World>(&backend);
        manager = &world->CreateObject("Leaderboard").AddComponent<LeaderboardManager>();
        manager->Configure();
    }
    ~LeaderboardRig() {
        world.reset();
        Sdk::PlayGames::Install(nullptr);
        PrefsUtils::DeleteKey(Consts::PREFS_HIGH_SCORE);
    }
    LeaderboardRig(const LeaderboardRig&) = delete;
    LeaderboardRig& operator=(const LeaderboardRig&) = delete;

    // What the settings file would say, changed for one case. Call after the manager woke: it
    // hands the file's values to the stand-in then.
    void SetSignIn(bool succeeds, double delaySeconds, bool reportSucceeds = true) {
        Sdk::PlayGamesStandInSettings settings = service.settings();
        settings.signInSucceeds = succeeds;
        settings.signInDelaySeconds = delaySeconds;
        settings.reportSucceeds = reportSucceeds;
        service.SetSettings(settings);
    }

    Testing::ScopedResourceRoot m_Root;
    Engine::HeadlessBackend backend;
    Sdk::PlayGamesStandIn service;  // outlives the world: its answers are routines there
    std::unique_ptr<Engine::World> world;
    LeaderboardManager* manager = nullptr;
};

class LeaderboardManagerTest : public ::testing::Test, public LeaderboardRig {};

int CountLine(const ScopedLogCapture& log, const std::string& line) {
    int count = 0;
    for (const std::string& captured : log.Lines())
        count += captured == line ? 1 : 0;
    return count;
}

TEST_F(LeaderboardManagerTest, ConfigureSetsTheServiceUpWithTheFilesIdAndSignsNobodyIn) {
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(service.configuration(), Sdk::PlayGamesClientConfiguration::Default());
    EXPECT_TRUE(service.IsDebugLogEnabled());
    EXPECT_TRUE(service.IsActive());
    EXPECT_EQ(service.SignInRequests(), 0);
    EXPECT_FALSE(manager->hasInitialized());
    EXPECT_EQ(manager->leaderboardId(), Sdk::PlayGamesSettings::kBuiltInLeaderboardId);
    EXPECT_EQ(service.settings().playerName, "You");
}

TEST(LeaderboardManager, ShowSignsInOnDemandPostsTheHighscoreAboveZeroThenShows) {
    constexpr int kNever = -1;
    struct Case {
        const char* name;
        bool alreadySignedIn;
        bool signInSucceeds;
        double signInDelay;
        bool reportSucceeds;
        int highscore;
        // expected
        int signInAnswerFrame;  // frames after the call; kNever: no sign-in asked
        bool posts;
        bool shows;
        const char* reportLine;
    };
    const Case cases[] = {
        {"sign-in refused at once", false, false, 0.0, true, 1234, 0, false, false, nullptr},
        {"sign-in refused after 1 s", false, false, 1.0, true, 1234, 60, false, false, nullptr},
        {"signed in at once, highscore 1234", false, true, 0.0, true, 1234, 0, true, true,
         "d Reported score successfully"},
        {"signed in after 2 s", false, true, 2.0, true, 1234, 120, true, true,
         "d Reported score successfully"},
        {"highscore 0: signed in, nothing posted or shown", false, true, 0.0, true, 0, 0, false,
         false, nullptr},
        {"highscore 1 is posted", false, true, 0.0, true, 1, 0, true, true,
         "d Reported score successfully"},
        {"a refused post still shows the screen", false, true, 0.0, false, 1234, 0, true, true,
         "d Failed to report score"},
        {"already signed in: no second sign-in", true, true, 0.0, true, 1234, kNever, true, true,
         "d Reported score successfully"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderboardRig rig;
        Sdk::PlayGamesStandIn& service = rig.service;
        LeaderboardManager* manager = rig.manager;
        Engine::World* world = rig.world.get();
        if (c.alreadySignedIn) {
            rig.SetSignIn(true, 0.0);
            manager->Authenticate({});
            ASSERT_TRUE(manager->hasInitialized());
        }
        rig.SetSignIn(c.signInSucceeds, c.signInDelay, c.reportSucceeds);
        PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, c.highscore);
        const int signInsBefore = service.SignInRequests();
        ScopedLogCapture log;

        manager->ShowLeaderboard();
        // Frames after the call at which each step was first seen; kNever when it never was.
        int signInAnswered = kNever, posted = kNever, postAnswered = kNever, shown = kNever;
        const std::string authLine =
            c.signInSucceeds ? "d Authentication successful" : "d Authentication failed";
        for (int frame = 0; frame <= 200; ++frame) {
            if (signInAnswered == kNever && CountLine(log, authLine) > 0)
                signInAnswered = frame;
            if (posted == kNever && service.ScoreReports() > 0)
                posted = frame;
            if (postAnswered == kNever && c.reportLine && CountLine(log, c.reportLine) > 0)
                postAnswered = frame;
            if (shown == kNever && service.Screen() != nullptr)
                shown = frame;
            world->Step();
        }

        EXPECT_EQ(signInAnswered, c.signInAnswerFrame);
        EXPECT_EQ(service.SignInRequests() - signInsBefore, c.signInAnswerFrame == kNever ? 0 : 1);
        EXPECT_EQ(manager->hasInitialized(), c.signInSucceeds);
        EXPECT_EQ(service.ScoreReports(), c.posts ? 1 : 0);
        EXPECT_EQ(shown != kNever, c.shows);
        if (c.posts) {
            // The post follows the sign-in in the same frame when it answers at once, else
            // within a frame or two; the screen waits for the post's answer.
            EXPECT_GE(posted, std::max(signInAnswered, 0));
            EXPECT_LE(posted, std::max(signInAnswered, 0) + 2);
            EXPECT_GT(postAnswered, posted) << "the service answers a report later";
            EXPECT_GE(shown, postAnswered);
            EXPECT_LE(shown, postAnswered + 1);
            const auto kept = service.Store().Find(manager->leaderboardId(), "You");
            EXPECT_EQ(kept.has_value(), c.reportSucceeds);
            if (kept) {
                EXPECT_EQ(kept->score, c.highscore);
            }
        }
        if (c.signInAnswerFrame == 0 && c.posts) {
            EXPECT_EQ(posted, 0) << "an immediate sign-in continues in the same frame";
        }
        EXPECT_EQ(log.Lines(Logger::Level::Error).size(), 0u);
    }
}

TEST_F(LeaderboardManagerTest, PostScoreWhileSignedOutFailsAtOnceWithoutTheServiceOrALog) {
    ScopedLogCapture log;
    std::optional<bool> outcome;
    manager->PostScore(1234, [&outcome](bool success) { outcome = success; });
    EXPECT_EQ(outcome, std::optional<bool>(false));
    EXPECT_EQ(service.ScoreReports(), 0);
    EXPECT_TRUE(log.Lines().empty());
    manager->PostScore(1234, {});  // no callback: nothing to call, nothing sent
    EXPECT_EQ(service.ScoreReports(), 0);
}

TEST_F(LeaderboardManagerTest, EachSignInDecidesTheStateAfterReportingItsOutcome) {
    std::vector<std::pair<bool, bool>> seen;  // (outcome, hasInitialized while reporting)
    auto record = [&](bool success) { seen.emplace_back(success, manager->hasInitialized()); };
    manager->Authenticate(record);
    SetSignIn(false, 0.5);
    manager->Authenticate(record);
    EXPECT_TRUE(manager->hasInitialized()) << "the late refusal has not arrived yet";
    for (int i = 0; i < 40; ++i)  // answered after 30 frames, taken up in the next
        world->Step();
    EXPECT_FALSE(manager->hasInitialized()) << "a refused sign-in signs the manager out";
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));

    // Signed out again, so the next show asks for a sign-in once more.
    SetSignIn(true, 0.0);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, 10);
    const int before = service.SignInRequests();
    manager->ShowLeaderboard();
    EXPECT_EQ(service.SignInRequests(), before + 1);
}

}  // namespace
}  // namespace Tessel
