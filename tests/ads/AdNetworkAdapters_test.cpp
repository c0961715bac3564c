// Each network adapter driven through its stand-in SDK and the simulated ad service: loads that
// fill or fail (with the network's log line), a load already there reported inside the request,
// shows through the test ad, clicks, closes and rewarded outcomes as the manager sees them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/Admob.h"
#include "ads/FAN.h"
#include "ads/IronSourceAds.h"
#include "ads/UnityAds.h"
#include "engine/ui/Button.h"
#include "foundation/Logger.h"
#include "sdk/ads/TestBanner.h"
#include "tests/ads/AdRig.h"

namespace Tessel {
namespace {

using Testing::AdRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The outcomes of one kind's current load callback.
struct Loads {
    // Holds one entry per call of the callback, in call order, so a test checks how often the
    // adapter reported as well as what it said: false and then true is two reports for one
    // request.
    std::vector<bool> reports;
    // The callback keeps this object's address, so the object must stay alive and in place until
    // the last report made through it.
    IAdController::LoadCallback Callback() {
        return [this](bool loaded) { reports.push_back(loaded); };
    }
};

// Call it after Start, because the rig holds the resource root. Both results are unwrapped with
// value(), so there is no fallback to empty ids, and the problems the parser lists are dropped.
AdSettingByProvider Ids(const std::string& provider) {
    std::vector<std::string> problems;
    const std::string text = Engine::Resources::LoadText("ad_id_settings").value();
    return ParseAdSettings(text, problems).value().GetAdByProviderName(provider);
}

// Compares whole lines, not parts of them: the level prefix such as "d " and the trailing space
// must both be in the expected text.
bool HasLine(const ScopedLogCapture& log, const std::string& line) {
    return std::find(log.Lines().begin(), log.Lines().end(), line) != log.Lines().end();
}

// A manager with no adapters of its own (the test makes the one it drives), its events counted.
class AdapterTest : public ::testing::Test {
protected:
    void Start(const std::string& fill) {
        rig.emplace(fill);
        // The order matters. A rig's destructor clears the factory, so it is set after the rig is
        // made, and it must be in place before InitManager runs the manager's Init.
        AdManager::SetControllerFactory([](std::string_view) { return nullptr; });
        manager = &rig->InitManager();
        manager->onAdsClicked.Add([this] { ++clicks; });
        manager->onClosedInterstitial.Add([this] { ++closes; });
    }
    // Taps through the button's click event, so the path from the banner's own UI to the adapter
    // is tested too. When no banner shows, the fatal check ends only this helper and the calling
    // test goes on.
    void TapBanner() {
        Sdk::TestBanner* banner = Sdk::SimulatedAdService::Shared().ShownBanner();
        ASSERT_NE(banner, nullptr) << "no banner shows";
        banner->GetGameObject().GetComponentInChildren<Engine::Button>()->onClick().Invoke();
    }
    int Opened() const { return static_cast<int>(rig->backend.OpenedUrls().size()); }

    // Owns the world that `manager` lives in, so that pointer is good only while the rig is. The
    // adapters are locals of the test bodies and are gone before the fixture destroys the rig.
    std::optional<AdRig> rig;
    AdManager* manager = nullptr;
    int clicks = 0;
    int closes = 0;
};

TEST_F(AdapterTest, AdmobLoadsShowsAndReportsAsItsEventsSay) {
    // A number as the fill means a certain fill after exactly that many seconds. One second is 60
    // frames and Seconds(1.1) runs 66, so each wait below passes the answer by a few frames.
    Start("admob=1");
    ScopedLogCapture log;
    Admob admob;
    admob.Init(manager, Ids("admob"));
    EXPECT_TRUE(HasLine(log, "d admob Is Initializing! "));

    Loads banner;
    admob.RequestBanner(banner.Callback());
    EXPECT_TRUE(HasLine(log, "d admob requesting banner! "));
    EXPECT_THAT(banner.reports, IsEmpty()) << "a load answers in a later frame";
    rig->Seconds(1.1);
    EXPECT_THAT(banner.reports, ElementsAre(true));
    EXPECT_TRUE(HasLine(log, "d admob Banner HandleAdLoaded event received "));
    const Sdk::AdMob::BannerView* view = admob.bannerView();
    admob.RequestBanner(banner.Callback());
    EXPECT_THAT(banner.reports, ElementsAre(true, true)) << "already loaded: inside the request";
    EXPECT_EQ(admob.bannerView(), view) << "and no new view";

    admob.ShowBanner();
    TapBanner();
    EXPECT_EQ(clicks, 1) << "leaving the app from a banner is a click";
    EXPECT_EQ(Opened(), 1);

    Loads interstitial;
    admob.RequestInterstitial(interstitial.Callback());
    rig->Seconds(1.1);
    ASSERT_THAT(interstitial.reports, ElementsAre(true));
    admob.ShowInterstitial();
    ASSERT_NE(rig->Ad(), nullptr);
    // Asked while the ad is still on screen: showing it already uses up the load, without waiting
    // for the close.
    EXPECT_FALSE(admob.IsInterstitialLoaded()) << "an interstitial shows once";
    rig->Ad()->Click();
    // The counter is shared by both formats: one click from the banner and one from the
    // interstitial.
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(rig->CloseAd());
    EXPECT_EQ(closes, 1) << "AdMob reports its interstitial's close itself";
    EXPECT_TRUE(HasLine(log, "d admob Interstitial HandleAdClosed event received "));
    admob.Dispose();
}

TEST_F(AdapterTest, AdmobReportsTheLoadFailureWithTheNetworksMessage) {
    Start("admob=fail");
    ScopedLogCapture log;
    Admob admob;
    admob.Init(manager, Ids("admob"));
    Loads interstitial;
    admob.RequestInterstitial(interstitial.Callback());
    // A failing rule has a longest delay of 0 s, so two frames are enough here where a one-second
    // fill needs more than 60.
    rig->Frames(2);
    EXPECT_THAT(interstitial.reports, ElementsAre(false));
    EXPECT_TRUE(HasLine(
        log, "d admob Interstitial HandleFailedToReceiveAd event received with message: No fill "));
    admob.Dispose();
}

TEST_F(AdapterTest, AdmobRewardedVideoIsSucceedOnlyWhenEarnedBeforeTheClose) {
    Start("admob=0.5");
    Admob admob;
    admob.Init(manager, Ids("admob"));
    // The watch times are derived from the service's live settings, so the cases follow the
    // designer data when its durations change.
    const auto& service = Sdk::SimulatedAdService::Shared().settings();
    struct Case {
        const char* name;
        double watchSeconds;
        WatchRewardedVideoState expected;
    };
    // The extra 0.2 s is 12 frames past each threshold. The second case stays a skip only while
    // the skip time plus 0.2 s is shorter than the video.
    const Case cases[] = {
        {"watched to the end", service.rewardedVideoSeconds + 0.2,
         WatchRewardedVideoState::SUCCEED},
        {"skipped", service.rewardedSkipSeconds + 0.2, WatchRewardedVideoState::SKIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's outcome, which would otherwise still stand if this round
        // reported nothing.
        manager->SetWatchRewardedVideoState(WatchRewardedVideoState::NONE);
        Loads rewarded;
        admob.RequestRewardedVideo(rewarded.Callback());
        rig->Seconds(0.6);
        ASSERT_THAT(rewarded.reports, ElementsAre(true));
        admob.ShowRewardedVideo();
        ASSERT_NE(rig->Ad(), nullptr);
        // The time watched decides the outcome, so the ad is closed right after these frames;
        // CloseAd would choose the earliest closable frame instead.
        rig->Seconds(c.watchSeconds);
        rig->Ad()->Close();
        EXPECT_EQ(manager->watchRewardedVideoState(), c.expected);
    }
    admob.Dispose();
}

TEST_F(AdapterTest, AudienceNetworkReportsEveryClickAndTheServersValidationAtTheClose) {
    Start("facebook=1");
    Sdk::SimulatedAdService& service = Sdk::SimulatedAdService::Shared();
    ScopedLogCapture log;
    FAN fan;
    fan.Init(manager, Ids("facebook"));

    Loads interstitial;
    fan.RequestInterstitial(interstitial.Callback());
    rig->Seconds(1.1);
    ASSERT_THAT(interstitial.reports, ElementsAre(true));
    EXPECT_TRUE(HasLine(log, "d facebook Interstitial loaded and is  True "));
    fan.ShowInterstitial();
    rig->Ad()->Click();
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(rig->CloseAd());
    EXPECT_EQ(closes, 0) << "the manager learns of this close from the focus regain";
    EXPECT_FALSE(fan.IsInterstitialLoaded());

    struct Case {
        const char* name;
        bool validated;  // the server's answer
        WatchRewardedVideoState expected;
    };
    for (const Case& c : {Case{"validated", true, WatchRewardedVideoState::SUCCEED},
                          Case{"not validated", false, WatchRewardedVideoState::SKIP}}) {
        SCOPED_TRACE(c.name);
        manager->SetWatchRewardedVideoState(WatchRewardedVideoState::NONE);
        Loads rewarded;
        fan.RequestRewardedVideo(rewarded.Callback());
        rig->Seconds(1.1);
        ASSERT_THAT(rewarded.reports, ElementsAre(true));
        fan.ShowRewardedVideo();
        ASSERT_NE(rig->Ad(), nullptr);
        // Both cases play the video to its end, so the validation is the only thing that differs
        // between them.
        rig->Seconds(service.settings().rewardedVideoSeconds + 0.2);  // the video played out
        // The failure is raised by hand on the adapter's ad object before the close, since the
        // manager's state is read after the close. The validated case needs nothing raised.
        if (!c.validated)
            fan.rewardedVideoAd()->RewardedVideoAdDidFail();  // the server said no after all
        rig->Ad()->Close();
        EXPECT_EQ(manager->watchRewardedVideoState(), c.expected);
    }

    Loads banner;
    fan.RequestBanner(banner.Callback());
    rig->Seconds(1.1);
    fan.ShowBanner();
    TapBanner();
    // One click from the interstitial above and one from this banner; the rewarded rounds in
    // between are never clicked.
    EXPECT_EQ(clicks, 2);
    fan.HideBanner();
    EXPECT_EQ(fan.bannerAd(), nullptr) << "hiding disposes: a new request is needed";
    EXPECT_FALSE(fan.IsBannerLoaded());
    fan.Dispose();
}

TEST_F(AdapterTest, IronSourceAnswersRewardedAtOnceAndLaterThroughAvailability) {
    // Sets each kind on its own: rewarded video fills after 2 s while interstitials fail.
    Start("iron.rewardedVideo=2,iron.interstitial=fail");
    ScopedLogCapture log;
    {
        // The block ends the adapter's life before the handlers are counted, so both Dispose and
        // the destructor have run by then.
        IronSourceAds iron;
        iron.Init(manager, Ids("iron"));
        EXPECT_EQ(Sdk::IronSource::Agent::Get().appKey(), "test-iron-appkey-0000");

        Loads rewarded;
        iron.RequestRewardedVideo(rewarded.Callback());
        EXPECT_THAT(rewarded.reports, ElementsAre(false)) << "not available yet: false at once";
        // 2.1 s is 126 frames, just past the 120 of the two-second fill. The second report comes
        // from the availability event, with no new request made.
        rig->Seconds(2.1);
        EXPECT_THAT(rewarded.reports, ElementsAre(false, true));
        EXPECT_TRUE(
            HasLine(log, "d iron I got RewardedVideoAvailabilityChangedEvent, value = True "));

        Loads interstitial;
        iron.RequestInterstitial(interstitial.Callback());
        rig->Frames(2);
        EXPECT_THAT(interstitial.reports, ElementsAre(false));
        EXPECT_TRUE(HasLine(log,
                            "d iron I got InterstitialAdLoadFailedEvent, code: 509, description : "
                            "No ads to show "));

        iron.OnApplicationPause(true);
        EXPECT_TRUE(Sdk::IronSource::Agent::Get().IsPaused());
        EXPECT_TRUE(HasLine(log, "d OnApplicationPause isPaused true "));
        iron.Dispose();
    }
    // The event hub is shared and outlives the adapter, so a handler left on it could still be
    // called after the adapter is gone.
    EXPECT_EQ(Sdk::IronSource::Events::Get().HandlerCount(), 0u) << "all 21 handlers are taken off";
}

TEST_F(AdapterTest, UnityReportsOnlyTheRewardedPlacementsFinishAndIgnoresOtherPlacements) {
    Start("unity=1");
    UnityAds unity;
    unity.Init(manager, Ids("unity"));

    Loads interstitial;
    unity.RequestInterstitial(interstitial.Callback());
    EXPECT_THAT(interstitial.reports, ElementsAre(false)) << "not ready: said at once";
    rig->Seconds(1.1);
    EXPECT_THAT(interstitial.reports, ElementsAre(false, true)) << "then the ready event";

    // Raised by hand with a placement the adapter did not ask for. The list must stay at two
    // entries, or another placement's readiness would pass for this one's.
    unity.OnUnityAdsReady("some_other_placement");
    EXPECT_THAT(interstitial.reports, ElementsAre(false, true));

    unity.ShowInterstitial();
    ASSERT_TRUE(rig->CloseAd());
    EXPECT_EQ(manager->watchRewardedVideoState(), WatchRewardedVideoState::NONE)
        << "a finished interstitial reports nothing";

    Loads rewarded;
    unity.RequestRewardedVideo(rewarded.Callback());
    rig->Seconds(1.1);
    // Rewarded video follows the same pattern as the interstitial: false inside the request, then
    // true from the ready event.
    ASSERT_THAT(rewarded.reports, ElementsAre(false, true));
    unity.ShowRewardedVideo();
    ASSERT_TRUE(rig->CloseAd());  // as soon as it can be skipped
    EXPECT_EQ(manager->watchRewardedVideoState(), WatchRewardedVideoState::SKIP);

    // Capture starts only here, so the warnings compared below come from this one call and not
    // from the loads and shows above.
    ScopedLogCapture log;
    unity.OnUnityAdsDidFinish("rewardedVideo", Sdk::UnityAds::ShowResult::Failed);
    EXPECT_THAT(log.Lines(Logger::Level::Warning),
                ElementsAre("w unity The ad did not finish due to an error. "));
    unity.Dispose();
    // The listener list is static and outlives the adapter, so Dispose has to take the adapter off
    // it.
    EXPECT_EQ(Sdk::UnityAds::Advertisement::ListenerCount(), 0u);
}

}  // namespace
}  // namespace Tessel
