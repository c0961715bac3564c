// The direct AdMob manager: the banner watchdog (a check every second, a request only when the
// last is more than 90 s of scene time old, a load unanswered that long given up), the
// self-reloading interstitial, and the analytics event of each load, failure, opening and click.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "engine/ui/Button.h"
#include "sdk/SdkSettings.h"
#include "sdk/ads/TestBanner.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "services/LogEvents.h"
#include "tests/ads/AdRig.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

namespace Tessel {
namespace {

using Testing::AdRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdmobManagerTest : public ::testing::Test {
protected:
    // May be called again within one test: emplace destroys the earlier rig with its world, and
    // `admob` is then pointed at the new component.
    void Start(const std::string& fill) {
        rig.emplace(fill);
        // The ready check and the analytics receiver are both in place before the component is
        // made, so its events reach the recorder from its first frame.
        LogEvents::SetFirebaseReadyCheck([] { return true; });
        Sdk::FirebaseAnalytics::Install(&analytics);
        LogEvents::FlushEarlyEvents();
        admob = &rig->world->CreateObject("Admob").AddComponent<AdmobManager>();
        rig->Frames(1);
    }
    void TearDown() override {
        // The rig goes first, while the analytics object is still installed. That object is a
        // member of this fixture, so it must be uninstalled before the fixture is destroyed.
        rig.reset();
        LogEvents::SetFirebaseReadyCheck(nullptr);
        Sdk::FirebaseAnalytics::Install(nullptr);
    }
    double SceneTime() const { return rig->world->GetClock().TimeSinceSceneLoad(); }
    // Takes a point in scene time, not a duration. It returns at once if that time has passed and
    // otherwise overshoots by less than a frame.
    void RunTo(double sceneSeconds) {
        while (SceneTime() < sceneSeconds)
            rig->Frames(1);
    }
    // Taking the names empties the recorder, so each call gives only the events since the last
    // one.
    std::vector<std::string> Events() { return analytics.Recorder().TakeNames(); }

    std::optional<AdRig> rig;
    Sdk::FirebaseAnalyticsStandIn analytics;
    AdmobManager* admob = nullptr;
};

TEST_F(AdmobManagerTest, TheWatchdogRequestsTheBannerOnlyOnceTheLastRequestIsNinetySecondsOld) {
    struct Case {
        const char* name;
        const char* fill;
        double configureAt;
        double firstRequestAt;  // the first check whose scene time is more than 90 s
        double retryAt;         // the next request after the first, if it fails
    };
    // Checks come a second apart and need more than 90 s. Counting from 0, the check at 90 s is
    // not enough and the one at 91 s requests. Configured at 100 s, the first check requests at
    // once; at 190 s exactly 90 s have passed, so the retry waits for 191 s. A retry time of -1
    // marks the case that fills.
    const Case cases[] = {
        {"configured 10 s after the scene load", "admob=0.5", 10.0, 91.0, -1.0},
        {"a banner that failed at 100 s", "admob.banner=fail", 100.0, 100.0, 191.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.fill);
        RunTo(c.configureAt);
        admob->Configure();
        if (c.firstRequestAt > c.configureAt) {
            EXPECT_EQ(admob->bannerView(), nullptr) << "no banner at once";
            // Half a second either side of the expected time brackets exactly one check, so a
            // request made one check early or late is caught.
            RunTo(c.firstRequestAt - 0.5);
            EXPECT_EQ(admob->bannerView(), nullptr);
        }
        RunTo(c.firstRequestAt + 0.5);
        ASSERT_NE(admob->bannerView(), nullptr);
        // The tolerance of 0.05 s is three frames, far less than the second between checks.
        EXPECT_NEAR(admob->lastTimeRequestBanner(), c.firstRequestAt, 0.05);
        EXPECT_THAT(Events(),
                    ElementsAre("banner_load", c.retryAt < 0 ? "banner_loaded" : "banner_failed"));
        if (c.retryAt > 0) {
            // This reaches 190.5 s, after the check at which the request is exactly 90 s old, and
            // so proves that the limit itself does not count.
            RunTo(c.retryAt - 0.5);
            EXPECT_NEAR(admob->lastTimeRequestBanner(), c.firstRequestAt, 0.05);
            RunTo(c.retryAt + 0.5);
            EXPECT_NEAR(admob->lastTimeRequestBanner(), c.retryAt, 0.05);
        } else {
            EXPECT_TRUE(admob->IsBannerLoaded());
            EXPECT_NE(Sdk::SimulatedAdService::Shared().ShownBanner(), nullptr)
                << "a loaded banner shows at once";
            // 200 s covers two full 90 s waits, so a watchdog that ignored the loaded banner would
            // have logged a request by now.
            RunTo(c.firstRequestAt + 200.0);
            EXPECT_THAT(Events(), IsEmpty()) << "a loaded banner is never requested again";
        }
    }
}

TEST_F(AdmobManagerTest, ABannerLoadThatNeverAnswersCountsAsFailedAfterNinetySeconds) {
    Start("admob.banner=never");
    admob->Configure();
    RunTo(300.0);
    // Requests at the first checks past 90, 181 and 272 s: each unanswered load is given up a
    // retry period after it was made, and the next goes out at once.
    EXPECT_EQ(
        Sdk::SimulatedAdService::Shared().LoadsStarted(Sdk::AdNetwork::AdMob, Sdk::AdKind::Banner),
        3);
    EXPECT_NEAR(admob->lastTimeRequestBanner(), 273.0, 1.05);
    EXPECT_TRUE(admob->IsRequestingBanner());
    EXPECT_THAT(Events(), ElementsAre("banner_load", "banner_failed", "banner_load",
                                      "banner_failed", "banner_load"));
}

TEST_F(AdmobManagerTest, AClosedInterstitialStartsTheNextLoadAndAClickedShowLogsBothEvents) {
    Start("admob=1");
    int loads = 0;
    admob->RequestInterstitial([&loads](bool loaded) { loads += loaded ? 1 : 0; });
    EXPECT_THAT(Events(), ElementsAre("admob_full__load"));
    rig->Seconds(1.1);
    EXPECT_EQ(loads, 1);
    EXPECT_THAT(Events(), ElementsAre("admob_full__loaded"));

    admob->ShowInterstitial();
    ASSERT_NE(rig->Ad(), nullptr);
    rig->Ad()->Click();
    EXPECT_THAT(Events(), ElementsAre("admob_full__show_success", "admob_full__clicked"));
    // Kept only to compare addresses: the close replaces the interstitial, so this pointer must
    // not be followed afterwards.
    const Sdk::AdMob::InterstitialAd* shown = admob->interstitialAd();
    // CloseAd runs no frame after closing, so the load event expected next must be logged during
    // the close itself.
    ASSERT_TRUE(rig->CloseAd());
    EXPECT_THAT(Events(), ElementsAre("admob_full__load")) << "the very next thing is a load";
    EXPECT_NE(admob->interstitialAd(), shown);
}

TEST_F(AdmobManagerTest, AFailedInterstitialIsNotRetriedUntilAsked) {
    Start("admob=fail");
    std::vector<bool> reports;
    admob->RequestInterstitial([&reports](bool loaded) { reports.push_back(loaded); });
    // The failure arrives within the first frames; the rest of the 30 s is there to reveal a
    // retry, which would add a second load event.
    rig->Seconds(30.0);
    EXPECT_THAT(reports, ElementsAre(false));
    EXPECT_THAT(Events(), ElementsAre("admob_full__load", "admob_full__failed"));
    admob->ShowInterstitial();  // nothing loaded: nothing shows, nothing throws
    EXPECT_EQ(rig->Ad(), nullptr);
}

TEST_F(AdmobManagerTest, EveryEventReachesTheAnalyticsFileInTheDataFolder) {
    Testing::TempDir folder("admob-events");
    // Set before Start, so that the folder is in place before the component can log anything.
    Sdk::SetDataFolder(folder.Path().string());
    Start("admob=fail");
    // Changes a copy of the live settings and puts it back, so what the option does not name stays
    // as the rig set it.
    auto fillAdmob = [](const std::string& fill) {
        Sdk::AdServiceSettings settings = Sdk::SimulatedAdService::Shared().settings();
        std::string error;
        Sdk::AdServiceSettings::ApplyFillOption(fill, settings, error);
        Sdk::SimulatedAdService::Shared().SetSettings(settings);
    };

    // Everything fails first: the banner at its first watchdog check, the interstitial at once.
    RunTo(91.0);
    // At 91 s of scene time the limit is already passed, so configuring leads to a banner request
    // straight away.
    admob->Configure();
    admob->RequestInterstitial(nullptr);
    rig->Frames(3);
    // Then the network fills: the watchdog's next request, a tap on the banner, an interstitial
    // shown, tapped and closed.
    fillAdmob("admob=0.5");
    // The failed request was made at about 91 s, so the next comes at the 182 s check. Its load
    // takes 0.5 s, and 183 s leaves another half second to spare.
    RunTo(183.0);
    ASSERT_TRUE(admob->IsBannerLoaded());
    Sdk::SimulatedAdService::Shared()
        .ShownBanner()
        ->GetGameObject()
        .GetComponentInChildren<Engine::Button>()
        ->onClick()
        .Invoke();
    admob->RequestInterstitial(nullptr);
    rig->Seconds(0.6);
    admob->ShowInterstitial();
    ASSERT_NE(rig->Ad(), nullptr);
    rig->Ad()->Click();
    ASSERT_TRUE(rig->CloseAd());
    // Cleared before the test ends, because the setting is global and would go on naming the
    // temporary folder after `folder` is gone.
    Sdk::SetDataFolder({});

    // A set, because some events are logged more than once: banner_load comes at both 91 s and 182
    // s. A count of 1 below therefore means present, not logged once.
    std::set<std::string> names;
    std::ifstream file(folder.File(Sdk::FirebaseAnalyticsStandIn::kFileName));
    for (std::string line; std::getline(file, line);)
        names.insert(nlohmann::json::parse(line).at("name").get<std::string>());
    for (const char* event :
         {"banner_load", "banner_loaded", "banner_failed", "banner_show_success", "banner_clicked",
          "admob_full__load", "admob_full__loaded", "admob_full__failed",
          "admob_full__show_success", "admob_full__clicked"})
        EXPECT_EQ(names.count(event), 1u) << event << " is not in the file";
}

}  // namespace
}  // namespace Tessel
