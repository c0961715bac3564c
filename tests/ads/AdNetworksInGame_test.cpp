// What each ad network's shows tell the game, through the real scene, the adapters' stand-in SDKs
// and the test ads the player closes: a rewarded video's outcome is its own show's and comes once
// (shows earned and skipped in turn), an interstitial's close is told once however many ways
// the network reports it, and a tap on a banner is a click, so the return from the advertiser
// shows no interstitial.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Consts.h"
#include "foundation/PrefsStore.h"
#include "sdk/ads/TestBanner.h"
#include "tests/ads/AdGame.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Testing::AdGame;
using ::testing::ElementsAreArray;

struct Network {
    const char* name;  // the provider name, as --ad-fill names it
    Sdk::AdNetwork network;
};

const Network kNetworks[] = {
    {"admob", Sdk::AdNetwork::AdMob},
    {"unity", Sdk::AdNetwork::UnityAds},
    {"facebook", Sdk::AdNetwork::AudienceNetwork},
    {"iron", Sdk::AdNetwork::IronSource},
};

// The priority walk gives each provider ahead of the one that fills 15 s.
constexpr int kWalkFrames = 70 * 60;

// A data folder whose stored ad priorities (as remote configuration would store them) ask only
// `provider` for rewarded videos, so the next video is asked of it the moment an outcome is out.
void StoreRewardedPriority(const Testing::TempDir& dir, const std::string& provider) {
    PrefsStore store;
    store.Open(dir.File(PrefsStore::kFileName));
    store.SetString(
        Consts::PREFS_AD_PRIORITY_SETTINGS,
        R"({"banner": [], "interstitial": [], "rewardedVideo": [")" + provider + R"("]})");
    store.Save();
    store.Close();
}

TEST(AdNetworksInGame, EachRewardedVideoDeliversItsOwnOutcomeOnce) {
    const bool shows[] = {true, true, false, true, false, false};  // earned or skipped, in turn
    for (const Network& network : kNetworks) {
        SCOPED_TRACE(network.name);
        Testing::TempDir dir;
        StoreRewardedPriority(dir, network.name);
        AdGame game(std::string("all=fail,") + network.name + ".rewardedVideo=1",
                    Testing::SessionOptions{.dataDir = dir.Path()});
        std::vector<bool> outcomes;
        game.Ads().onWatchVideoReward.Add([&](bool succeed) { outcomes.push_back(succeed); });
        ASSERT_TRUE(game.StartPlaying());
        game.Ads().RequestRewardedVideo();
        std::vector<bool> expected;
        for (const bool earn : shows) {
            SCOPED_TRACE(expected.size());
            ASSERT_TRUE(
                game.RunUntil([&] { return game.Ads().IsRewardedVideoLoaded(); }, kWalkFrames));
            game.Ads().ShowRewardedVideo();
            ASSERT_NE(game.Ad(), nullptr);
            EXPECT_EQ(game.Ad()->spec().network, network.network);
            game.RunFrames(3);
            EXPECT_THAT(outcomes, ElementsAreArray(expected)) << "nothing of an earlier show";
            if (earn) {
                ASSERT_TRUE(game.RunUntil([&] { return game.Ad()->HasRewarded(); }));
            }
            ASSERT_TRUE(game.CloseAd());
            game.RunFrames(3);
            expected.push_back(earn);
            EXPECT_THAT(outcomes, ElementsAreArray(expected));
        }
    }
}

TEST(AdNetworksInGame, AnInterstitialsCloseIsToldOnce) {
    for (const Network& network : kNetworks) {
        SCOPED_TRACE(network.name);
        AdGame game(std::string("all=fail,") + network.name + ".interstitial=1");
        int closes = 0;
        game.Ads().onClosedInterstitial.Add([&] { ++closes; });
        ASSERT_TRUE(game.RunUntil(
            [&] {
                return game.Game().State() == GameState::Playing &&
                       (game.Ad() != nullptr || game.Ads().IsInterstitialLoaded());
            },
            kWalkFrames));
        if (game.Ad() == nullptr) {
            game.Focus(false);  // back from another app: the loaded one greets the player
            game.Focus(true);
        }
        ASSERT_NE(game.Ad(), nullptr);
        EXPECT_EQ(game.Ad()->spec().network, network.network);
        ASSERT_TRUE(game.CloseAd());
        game.RunFrames(5);
        EXPECT_EQ(closes, 1);
    }
}

TEST(AdNetworksInGame, ABannerTapIsAClickSoTheReturnShowsNoInterstitial) {
    for (const Network& network : kNetworks) {
        SCOPED_TRACE(network.name);
        AdGame game(std::string("all=fail,admob.interstitial=1,") + network.name + ".banner=1");
        int clicks = 0;
        game.Ads().onAdsClicked.Add([&] { ++clicks; });
        ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));  // the start-up's
        ASSERT_TRUE(game.CloseAd());
        ASSERT_TRUE(game.RunUntil(
            [&] { return game.Banner() != nullptr && game.Ads().IsInterstitialLoaded(); },
            kWalkFrames));
        ASSERT_EQ(game.Banner()->network(), network.network);
        game.RunFrames(2);

        game.Tap(Sdk::TestBanner::kButtonName);  // to the advertiser's page and back
        game.RunFrames(3);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(game.Ad(), nullptr) << "the return from the advertiser is not a plain regain";
        EXPECT_TRUE(game.Ads().IsInterstitialLoaded()) << "kept for the next lost game";
        EXPECT_EQ(game.Game().screenType(), ScreenType::NORMAL);
    }
}

}  // namespace
}  // namespace Tessel
