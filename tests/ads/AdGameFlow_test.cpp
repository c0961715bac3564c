// The ad steps of the game's sequences, through the real scene, the real input path and the
// test ads' own focus changes: the start-up's wait for a first interstitial, the interstitials
// at the end of start-up and after a lost game, what a focus regain does after an ad, after a
// click and otherwise, and the back key's quit with and without an interstitial to show.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/Logger.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIThanks.h"
#include "tests/ads/AdGame.h"

namespace Tessel {
namespace {

using Testing::AdGame;

// Only AdMob fills, its interstitials after `seconds`; the others never fill.
std::string OnlyAdmob(const std::string& seconds) {
    return "all=fail,admob=" + seconds;
}

bool ThanksShowing(AdGame& game) {
    GUIThanks* thanks = game.World().FindComponent<GUIThanks>();
    return thanks != nullptr && thanks->canvas() != nullptr && thanks->canvas()->Enabled();
}

TEST(AdGameFlow, StartUpWaitsAtMostSevenSecondsForAFirstInterstitialAndShowsIt) {
    struct Case {
        const char* name;
        std::string fill;
        double waitEnds;  // scene seconds at which start-up goes on
        bool shows;
    };
    const Case cases[] = {
        {"a slow fill", OnlyAdmob("5"), 5.0, true},
        {"no fill", "all=fail", GameManager::kInterstitialWaitSeconds, false},
        {"a fill too late", OnlyAdmob("9"), GameManager::kInterstitialWaitSeconds, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdGame game(c.fill);
        ScopedLogCapture log;
        // The step after the wait starts the Firebase check, which answers in the next frame.
        std::optional<double> goesOn;
        ASSERT_TRUE(game.RunUntil([&] {
            const auto& lines = log.Lines();
            if (!goesOn &&
                std::find(lines.begin(), lines.end(), "d Firebase ready to use") != lines.end())
                goesOn = game.World().GetClock().TimeSinceSceneLoad();
            return game.Game().State() == GameState::Playing;
        }));
        ASSERT_TRUE(goesOn.has_value());
        EXPECT_NEAR(*goesOn, c.waitEnds, 3.0 / 60.0);
        ASSERT_EQ(game.Ad() != nullptr, c.shows);
        if (!c.shows) {
            EXPECT_EQ(game.Game().screenType(), ScreenType::NORMAL);
            continue;
        }
        EXPECT_EQ(game.Ad()->spec().network, Sdk::AdNetwork::AdMob);
        EXPECT_EQ(game.Ad()->spec().kind, Sdk::AdKind::Interstitial);
        EXPECT_EQ(game.Game().screenType(), ScreenType::SHOWING_ADS);
        game.RunFrames(1);
        EXPECT_FALSE(game.Targets().ReadyForDrag()) << "the ad covers the game";

        // Closing it gives focus back: the spent interstitial is replaced, and play goes on.
        const int loads = game.InterstitialLoads();
        ASSERT_TRUE(game.CloseAd());
        EXPECT_EQ(game.Game().screenType(), ScreenType::NORMAL);
        EXPECT_EQ(game.InterstitialLoads(), loads + 1);
        EXPECT_TRUE(game.StartPlaying());
        EXPECT_TRUE(game.BotDrop());
    }
}

TEST(AdGameFlow, ABannerIsAskedForAtTheEndOfStartUpAndShows) {
    AdGame game("all=fail,admob.banner=1");
    ASSERT_TRUE(game.StartPlaying());
    EXPECT_EQ(game.Banner(), nullptr) << "AdMob answers a second after the request";
    game.RunFrames(65);
    ASSERT_NE(game.Banner(), nullptr);
    EXPECT_EQ(game.Banner()->network(), Sdk::AdNetwork::AdMob);
    EXPECT_TRUE(game.BotDrop()) << "the banner leaves the tray free";
}

TEST(AdGameFlow, ALostGameShowsAnInterstitialBeforeTheGameOverPopup) {
    AdGame game(OnlyAdmob("1"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));
    ASSERT_TRUE(game.CloseAd());
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().IsInterstitialLoaded(); }));
    ASSERT_TRUE(game.StartPlaying());

    game.Game().Lose();
    ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));
    EXPECT_EQ(game.Game().State(), GameState::Lose);
    EXPECT_EQ(game.Game().screenType(), ScreenType::SHOWING_ADS);
    ASSERT_TRUE(game.CloseAd());
    EXPECT_TRUE(game.RunUntil([&] { return game.Game().guiGameOver()->IsShown(); }));
    EXPECT_TRUE(game.Targets().ButtonCentre("gameover_replay").has_value())
        << "nothing covers the popup once the ad is closed";
}

TEST(AdGameFlow, AFocusRegainAfterAnInterstitialAsksForTheNextEvenWhenItWasClicked) {
    struct Case {
        const char* name;
        bool clickTheAd;  // the player taps the ad before closing it
    };
    for (const Case& c : {Case{"after an ad", false}, Case{"after a click", true}}) {
        SCOPED_TRACE(c.name);
        AdGame game(OnlyAdmob("1"));
        ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));
        game.RunFrames(2);  // a touch in the frame the focus leaves is cancelled with it
        if (c.clickTheAd) {
            game.Tap(Sdk::TestAdScreen::kClickButtonName);
            game.RunFrames(1);
            EXPECT_EQ(game.Game().screenType(), ScreenType::CLICKED_ADS);
            EXPECT_THAT(game.Backend().OpenedUrls(),
                        ::testing::ElementsAre("https://ads.tessel.invalid/admob"));
        }
        const int loads = game.InterstitialLoads();
        ASSERT_TRUE(game.CloseAd());
        EXPECT_EQ(game.InterstitialLoads(), loads + 1) << "the shown one is spent";
        EXPECT_EQ(game.Game().screenType(), ScreenType::NORMAL);
        EXPECT_EQ(game.Ad(), nullptr);

        // So the next lost game has its interstitial.
        ASSERT_TRUE(game.StartPlaying());
        ASSERT_TRUE(game.RunUntil([&] { return game.Ads().IsInterstitialLoaded(); }));
        game.Game().Lose();
        EXPECT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));
    }
}

TEST(AdGameFlow, BackFromAnotherAppShowsALoadedInterstitialOnlyOnceStartUpIsOver) {
    AdGame game(OnlyAdmob("1"));
    // During start-up: an interstitial is loaded, but the regain shows nothing.
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().IsInterstitialLoaded(); }));
    ASSERT_EQ(game.Game().State(), GameState::StartUp);
    game.Focus(false);
    game.Focus(true);
    EXPECT_EQ(game.Ad(), nullptr);

    ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));  // start-up's own
    ASSERT_TRUE(game.CloseAd());
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().IsInterstitialLoaded(); }));
    game.Focus(false);
    game.Focus(true);
    EXPECT_NE(game.Ad(), nullptr) << "playing, back with the screen type NORMAL";
    EXPECT_EQ(game.Game().screenType(), ScreenType::SHOWING_ADS);
}

TEST(AdGameFlow, TheBackKeyQuitsThroughTheThanksScreenAfterTheInterstitialItShows) {
    AdGame game(OnlyAdmob("1"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr; }));
    ASSERT_TRUE(game.CloseAd());
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().IsInterstitialLoaded(); }));
    ASSERT_TRUE(game.StartPlaying());

    game.InjectBackKey(true);
    game.RunFrames(1);
    game.InjectBackKey(false);
    game.RunFrames(1);
    ASSERT_NE(game.Ad(), nullptr) << "the back key shows the interstitial first";
    EXPECT_EQ(game.Game().PendingQuitSubscriptions(), 1);
    EXPECT_FALSE(ThanksShowing(game));

    // The back key on the ad closes the ad (once it may be closed), and does not count twice.
    ASSERT_TRUE(game.RunUntil([&] { return game.Ad()->CanClose(); }));
    game.InjectBackKey(true);
    game.RunFrames(1);
    game.InjectBackKey(false);
    game.RunFrames(3);
    EXPECT_EQ(game.Ad(), nullptr);
    // AdMob reports the close and the focus regain does too: the subscription ran once.
    EXPECT_EQ(game.Game().PendingQuitSubscriptions(), 0);
    EXPECT_TRUE(game.Game().IsQuitting());
    EXPECT_TRUE(ThanksShowing(game));
    EXPECT_FALSE(game.World().GetPlatform()->QuitRequested());
    EXPECT_TRUE(game.RunUntil([&] { return game.World().GetPlatform()->QuitRequested(); },
                              static_cast<int>(GameManager::kThanksSeconds * 60) + 2));
}

TEST(AdGameFlow, TheBackKeyQuitsAtOnceWhenNoInterstitialIsLoaded) {
    AdGame game("all=fail");
    ASSERT_TRUE(game.StartPlaying());
    ScopedLogCapture log;
    game.InjectBackKey(true);
    game.RunFrames(1);
    game.InjectBackKey(false);
    game.RunFrames(1);
    EXPECT_EQ(game.Ad(), nullptr);
    EXPECT_EQ(game.Game().PendingQuitSubscriptions(), 0) << "nothing to wait for";
    EXPECT_TRUE(ThanksShowing(game));
    game.RunFrames(static_cast<int>(GameManager::kThanksSeconds * 60) - 3);
    EXPECT_FALSE(game.World().GetPlatform()->QuitRequested()) << "the thanks screen shows 3 s";
    game.RunFrames(4);
    EXPECT_TRUE(game.World().GetPlatform()->QuitRequested());
    EXPECT_THAT(log.Lines(), ::testing::Contains("d Quit game!!!"));
}

}  // namespace
}  // namespace Tessel
