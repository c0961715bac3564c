// The back key over every phase of the game, with an interstitial loaded and with none, through
// the real key path and the test ads: a dialog on top closes first; on every screen otherwise
// the release shows the interstitial and quits through the thanks screen once it closes (at
// once when none is loaded); a release during a transition waits for its end. The banner never
// shows with the thanks screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"
#include "screens/GUITransition.h"
#include "tests/ads/AdGame.h"

namespace Tessel {
namespace {

using Testing::AdGame;

// Where the back key is released.
enum class Where {
    Loading,      // the loading screen
    StartUpFade,  // the fade from the loading screen to the game
    AtRest,
    Placing,  // a drop that clears a row, in its line wave
    Losing,   // the lost board's grey-out wave
    Celebrating,
    GameOver,
    Replaying,               // the pause popup's replay wave
    ReplayingAfterGameOver,  // the game-over popup's replay transition
    PausePopup,              // over a game in play
    RatingOverGameOver,
};

enum class Expect {
    Quits,  // at once: an interstitial, or the thanks screen
    Waits,  // until the transition ends, then as Quits
    DialogCloses,
};

struct Case {
    const char* name;
    Where where;
    Expect expect;
};

constexpr int kFade = 15;  // a popup's 0.2 s fade, with room

// No network fills an interstitial by itself (the tests load one where they want it), and
// AdMob's banner shows half a second after the start-up asks for it.
constexpr const char* kFill = "all=fail,admob.banner=0.5";

void Back(AdGame& game) {
    game.InjectBackKey(true);
    game.RunFrames(1);
    game.InjectBackKey(false);
    game.RunFrames(1);
}

bool ThanksShowing(AdGame& game) {
    GUIThanks* thanks = game.World().FindComponent<GUIThanks>();
    return thanks != nullptr && thanks->canvas() != nullptr && thanks->canvas()->Enabled();
}

bool Shading(AdGame& game) {
    const GUITransition* transition = game.World().FindComponent<GUITransition>();
    return transition != nullptr && transition->shadowImage()->Enabled();
}

// Loads an AdMob interstitial at once, as if the network had just answered a request.
bool LoadAnInterstitial(AdGame& game) {
    Sdk::AdServiceSettings settings = Sdk::SimulatedAdService::Shared().settings();
    std::string error;
    EXPECT_TRUE(Sdk::AdServiceSettings::ApplyFillOption("admob.interstitial=0", settings, error));
    Sdk::SimulatedAdService::Shared().SetSettings(settings);
    game.Ads().Controller("admob")->RequestInterstitial(nullptr);
    return game.RunUntil([&] { return game.Ads().IsInterstitialLoaded(); }, 5);
}

bool Reach(AdGame& game, Where where) {
    GameManager& manager = game.Game();
    switch (where) {
        case Where::Loading:
            return game.RunUntil([&] { return manager.GetTaskState() == TaskState::Running; }) &&
                   (game.RunFrames(20), manager.Phase() == FlowPhase::StartUp);
        case Where::StartUpFade:
            return game.RunUntil([&] { return Shading(game); }) &&
                   manager.Phase() == FlowPhase::StartUp;
        case Where::AtRest:
            return game.StartPlaying();
        case Where::Placing:
            if (!game.StartPlaying())
                return false;
            for (int x = 1; x < 8; ++x)
                game.Fill(x, 0);
            game.SetSlot(0, "Block_1");
            game.RunFrames(15);
            game.Drop(0, 0, 0);
            game.RunFrames(20);
            return manager.IsPlacingBlock() && manager.Phase() == FlowPhase::Playing;
        case Where::Losing:
            if (!game.StartPlaying())
                return false;
            game.SetUpOneDropFromLosing();
            game.MakeTheLosingDrop();
            return game.RunUntil([&] { return manager.Phase() == FlowPhase::Losing; }) &&
                   (game.RunFrames(5), manager.Phase() == FlowPhase::Losing);
        case Where::Celebrating:
            // A fresh store: the first lost game is the record.
            return Reach(game, Where::Losing) &&
                   game.RunUntil([&] { return manager.Phase() == FlowPhase::Celebrating; }) &&
                   (game.RunFrames(5), manager.Phase() == FlowPhase::Celebrating);
        case Where::GameOver:
            return Reach(game, Where::Losing) &&
                   game.RunUntil([&] { return manager.guiGameOver()->IsShown(); }, 1500) &&
                   (game.RunFrames(kFade), true);
        case Where::Replaying:
            if (!game.StartPlaying() || !game.BotDrop())
                return false;
            game.Tap("pause");
            game.RunFrames(kFade);
            game.Tap("replay");
            game.RunFrames(10);
            return manager.Phase() == FlowPhase::Replaying;
        case Where::ReplayingAfterGameOver:
            if (!Reach(game, Where::GameOver))
                return false;
            game.Tap("gameover_replay");
            game.RunFrames(3);
            return manager.Phase() == FlowPhase::ReplayingAfterGameOver;
        case Where::PausePopup:
            if (!game.StartPlaying())
                return false;
            game.Tap("pause");
            game.RunFrames(kFade);
            return manager.pausePopup()->IsShown();
        case Where::RatingOverGameOver:
            if (!Reach(game, Where::GameOver))
                return false;
            game.Tap("rate");
            game.RunFrames(kFade);
            return manager.rating()->IsShown();
    }
    return false;
}

// Runs until the app quits, the thanks screen up in every frame, with no banner or ad over it.
void ExpectThanksThenQuit(AdGame& game) {
    EXPECT_TRUE(game.Game().IsQuitting());
    const int frames = static_cast<int>(GameManager::kThanksSeconds * 60) + 3;
    bool clean = true;
    EXPECT_TRUE(game.RunUntil(
        [&] {
            clean =
                clean && ThanksShowing(game) && game.Banner() == nullptr && game.Ad() == nullptr;
            return game.World().GetPlatform()->QuitRequested();
        },
        frames));
    EXPECT_TRUE(clean) << "the thanks screen went, or a banner or an ad showed with it";
}

class AdBackKey : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(AdBackKey, ClosesTheDialogOnTopOrQuitsThroughTheInterstitialFromEveryScreen) {
    const auto& [c, adLoaded] = GetParam();
    AdGame game(kFill);
    ASSERT_TRUE(Reach(game, c.where)) << "could not reach " << c.name;
    if (adLoaded) {
        ASSERT_TRUE(LoadAnInterstitial(game));
    }

    Back(game);
    GameManager& manager = game.Game();
    if (c.expect == Expect::DialogCloses) {
        EXPECT_FALSE(manager.pausePopup()->IsShown());
        EXPECT_FALSE(manager.rating()->IsShown());
        game.RunFrames(kFade);
        EXPECT_EQ(game.Ad(), nullptr) << "closing a dialog shows no ad";
        EXPECT_FALSE(manager.IsQuitting());
        EXPECT_EQ(manager.PendingQuitSubscriptions(), 0);
        return;
    }
    if (c.expect == Expect::Waits) {
        EXPECT_EQ(game.Ad(), nullptr) << "not during the transition";
        EXPECT_FALSE(manager.IsQuitting()) << "not during the transition";
        ASSERT_TRUE(game.RunUntil([&] { return game.Ad() != nullptr || manager.IsQuitting(); }))
            << "the release was dropped";
    }
    if (!adLoaded) {
        EXPECT_EQ(game.Ad(), nullptr);
        EXPECT_EQ(manager.PendingQuitSubscriptions(), 0) << "nothing to wait for";
        ExpectThanksThenQuit(game);
        return;
    }
    ASSERT_NE(game.Ad(), nullptr) << "the release shows the interstitial";
    EXPECT_EQ(game.Ad()->spec().kind, Sdk::AdKind::Interstitial);
    EXPECT_EQ(manager.PendingQuitSubscriptions(), 1);
    EXPECT_FALSE(manager.IsQuitting()) << "the thanks screen waits for the ad's close";
    ASSERT_TRUE(game.CloseAd());
    ExpectThanksThenQuit(game);
}

const Case kCases[] = {
    {"Loading", Where::Loading, Expect::Quits},
    {"StartUpFade", Where::StartUpFade, Expect::Waits},
    {"AtRest", Where::AtRest, Expect::Quits},
    {"Placing", Where::Placing, Expect::Quits},
    {"Losing", Where::Losing, Expect::Waits},
    {"Celebrating", Where::Celebrating, Expect::Quits},
    {"GameOver", Where::GameOver, Expect::Quits},
    {"Replaying", Where::Replaying, Expect::Waits},
    {"ReplayingAfterGameOver", Where::ReplayingAfterGameOver, Expect::Waits},
    {"PausePopup", Where::PausePopup, Expect::DialogCloses},
    {"RatingOverGameOver", Where::RatingOverGameOver, Expect::DialogCloses},
};

INSTANTIATE_TEST_SUITE_P(Phases, AdBackKey,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WithAnAd" : "_WithNoAd");
                         });

}  // namespace
}  // namespace Tessel
