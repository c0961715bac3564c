// The simulated ad service's settings (designer file, data-folder file, --ad-fill) and its
// draws: a bad entry keeps its value with one message, and the same seed replays the same fills.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/ads/AdServiceSettings.h"
#include "sdk/ads/SimulatedAdService.h"
#include "tests/ads/AdRig.h"
#include "tests/support/DeepJson.h"

namespace Sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The option is a comma list of WHO=HOW, where WHO is a network or network.kind and HOW is fail,
// never or a number of seconds. The blank after the first comma is there to be skipped.
TEST(AdServiceSettingsTest, TheFillOptionSetsWholeNetworksOrSingleKinds) {
    AdServiceSettings settings;
    std::string error;
    ASSERT_TRUE(AdServiceSettings::ApplyFillOption("admob=fail, unity=2,iron.banner=never",
                                                   settings, error))
        << error;
    // One kind stands for the whole network here: admob=fail gives a fill chance of 0 and no wait,
    // so the refusal comes at once.
    const AdFillRule& admob = settings.Network(AdNetwork::AdMob).Rule(AdKind::Interstitial);
    EXPECT_EQ(admob.fillChance, 0.0);
    EXPECT_EQ(admob.maxSeconds, 0.0);
    // A plain number means a sure fill with no spread: unity=2 sets the chance to 1 and both ends
    // of the wait to 2 s.
    const AdFillRule& unity = settings.Network(AdNetwork::UnityAds).Rule(AdKind::RewardedVideo);
    EXPECT_EQ(unity.fillChance, 1.0);
    EXPECT_EQ(unity.minSeconds, 2.0);
    EXPECT_EQ(unity.maxSeconds, 2.0);
    // A rule that does not answer differs from one that fails: the load stays open. Only the
    // banner was named, so the same network's interstitial must still answer.
    EXPECT_FALSE(settings.Network(AdNetwork::IronSource).Rule(AdKind::Banner).answers);
    EXPECT_TRUE(settings.Network(AdNetwork::IronSource).Rule(AdKind::Interstitial).answers);

    struct Bad {
        const char* option;
        const char* says;
    };
    for (const Bad& bad : {Bad{"admob", "is not WHO=HOW"}, Bad{"mopub=fail", "unknown ad network"},
                           Bad{"admob.video=2", "unknown ad kind"}, Bad{"unity=soon", "not fail"},
                           Bad{"unity=-1", "not fail"}, Bad{"unity=9999", "not fail"},
                           Bad{"admob=1,unity", "is not WHO=HOW"}}) {
        SCOPED_TRACE(bad.option);
        // Fresh settings for each option let the last check compare with the defaults. It matters
        // most for "admob=1,unity", whose first entry is good and must still not be applied.
        AdServiceSettings untouched;
        EXPECT_FALSE(AdServiceSettings::ApplyFillOption(bad.option, untouched, error));
        EXPECT_THAT(error, HasSubstr(bad.says));
        EXPECT_EQ(untouched, AdServiceSettings{}) << "nothing applied";
    }
}

TEST(AdServiceSettingsTest, ABadEntryKeepsItsValueWithOneMessage) {
    AdServiceSettings settings;
    std::vector<std::string> errors;
    // Valid JSON that is not an object is refused as a whole, which is the false result. Single
    // bad entries further down still give true.
    EXPECT_FALSE(AdServiceSettings::ApplyJson("[1]", "test", settings, errors));
    EXPECT_THAT(errors, SizeIs(1));
    errors.clear();
    EXPECT_FALSE(AdServiceSettings::ApplyJson(
        Tessel::Testing::WithDeepMember(R"({"rewardedVideoSeconds": 4})"), "test", settings,
        errors));
    EXPECT_THAT(errors, ElementsAre(HasSubstr("nested deeper than 64 levels")));
    EXPECT_EQ(settings.rewardedVideoSeconds, AdServiceSettings().rewardedVideoSeconds)
        << "nothing of a refused document is taken";

    errors.clear();
    ASSERT_TRUE(AdServiceSettings::ApplyJson(
        R"({"networks": {"admob": {"banner": {"fill": 2, "seconds": [3, 1]},
                                   "interstitial": {"fill": 0.25, "seconds": [1, 4]},
                                   "clickUrl": 5},
                         "mopub": {}},
            "interstitialCloseSeconds": -3, "rewardedVideoSeconds": 4})",
        "test", settings, errors));
    // The five are fill 2, the backward range [3, 1], the number as clickUrl, the unknown network
    // mopub and the negative close time.
    EXPECT_THAT(errors, SizeIs(5));
    const AdServiceSettings defaults;
    EXPECT_EQ(settings.Network(AdNetwork::AdMob).Rule(AdKind::Banner),
              defaults.Network(AdNetwork::AdMob).Rule(AdKind::Banner));
    EXPECT_EQ(settings.Network(AdNetwork::AdMob).Rule(AdKind::Interstitial).fillChance, 0.25);
    EXPECT_EQ(settings.Network(AdNetwork::AdMob).Rule(AdKind::Interstitial).maxSeconds, 4.0);
    EXPECT_EQ(settings.interstitialCloseSeconds, defaults.interstitialCloseSeconds);
    EXPECT_EQ(settings.rewardedVideoSeconds, 4.0);
}

TEST(AdServiceSettingsTest, TheDesignerFileReadsCleanly) {
    // The rig's constructor also loads the settings but drops its messages, so the file is loaded
    // again below with a list the test can see.
    Tessel::Testing::AdRig rig;  // the resource root
    std::vector<std::string> errors;
    const AdServiceSettings settings = AdServiceSettings::Load(errors);
    EXPECT_THAT(errors, IsEmpty());
    for (AdNetwork network : kAdNetworks)
        EXPECT_FALSE(settings.Network(network).clickUrl.empty()) << AdNetworkKey(network);
}

TEST(SimulatedAdServiceTest, TheSameSeedReplaysTheSameFillsAndTimes) {
    Tessel::Testing::AdRig rig;
    // Each answer as "frames after the loads began: outcome".
    auto run = [&rig](uint64_t seed) {
        SimulatedAdService& service = SimulatedAdService::Shared();
        // Seeding comes before the first load, so each run draws from the start of its sequence.
        // The second run(7) would otherwise go on from where the first stopped.
        service.Seed(seed);
        // The world's frame count goes on from run to run, so answers are timed from here.
        // Absolute frames would make two equal runs look different.
        const uint64_t start = rig.world->GetClock().FrameCount();
        std::vector<std::string> answers;
        for (int i = 0; i < 12; ++i) {
            service.Load(
                AdNetwork::AudienceNetwork, AdKind::Interstitial,
                [&answers, &rig, start](const SimulatedAdService::LoadOutcome& outcome) {
                    // At 60 frames a second, a fill 1.5 s after the start reads "90: filled".
                    answers.push_back(std::to_string(rig.world->GetClock().FrameCount() - start) +
                                      (outcome.filled ? ": filled" : ": " + outcome.message));
                });
        }
        // The callbacks hold `answers` by reference, so the loads must be answered before it goes
        // out of scope. The size check on the first run shows that 10 s is enough.
        rig.Seconds(10.0);
        return answers;
    };
    const std::vector<std::string> first = run(7);
    EXPECT_THAT(first, SizeIs(12));
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first) << "another seed draws otherwise";
}

}  // namespace
}  // namespace Sdk
