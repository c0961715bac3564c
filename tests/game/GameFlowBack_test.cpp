// The phone's back key closes the dialog on top first, through the real key path: the rating
// popup as its "later" does, the pause popup as its resume does, a shown ad through its hook;
// with no dialog open it runs the quit sequence from any screen, the loading screen and the
// game-over popup included.

#include <gtest/gtest.h>

#include "screens/GUIGameOver.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIRating.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::GameSession;

constexpr int kFade = 30;

void Back(GameSession& game) {
    game.InjectBackKey(true);
    game.RunFrames(1);
    game.InjectBackKey(false);
    game.RunFrames(1);
}

TEST(GameFlowBack, TheLoadingScreenQuitsAsAnyScreenDoes) {
    GameSession game;
    game.RunFrames(10);
    ASSERT_EQ(game.Game().Phase(), FlowPhase::StartUp);
    Back(game);
    EXPECT_TRUE(game.Game().IsQuitting());
    EXPECT_TRUE(game.RunUntil([&] { return game.World().GetPlatform()->QuitRequested(); },
                              static_cast<int>(GameManager::kThanksSeconds * 60) + 2));
}

TEST(GameFlowBack, PauseClosesAsResumeDoesThenBackQuits) {
    GameSession game;
    ASSERT_TRUE(game.StartPlaying());
    game.Tap("pause");
    game.RunFrames(kFade);
    ASSERT_TRUE(game.Game().pausePopup()->IsShown());
    game.TakeSounds();
    Back(game);
    EXPECT_FALSE(game.Game().pausePopup()->IsShown());
    EXPECT_EQ(Testing::CountOf(game.TakeSounds(), "click.wav"), 1) << "as its resume button";
    EXPECT_FALSE(game.Game().IsQuitting());
    game.RunFrames(kFade);

    Back(game);  // nothing open: the quit sequence
    EXPECT_TRUE(game.Game().IsQuitting());
}

TEST(GameFlowBack, OverTheGameOverPopupTheRatingClosesFirstThenBackQuits) {
    GameSession game;
    ASSERT_TRUE(game.StartPlaying());
    game.Game().Lose();
    ASSERT_TRUE(game.RunUntil([&] { return game.Game().guiGameOver()->IsShown(); }, 1500));
    game.RunFrames(150);  // the score count

    game.Tap("rate");
    game.RunFrames(kFade);
    ASSERT_TRUE(game.Game().rating()->IsShown());
    Back(game);
    EXPECT_FALSE(game.Game().rating()->IsShown()) << "closed as its later does";
    EXPECT_TRUE(game.Game().guiGameOver()->IsShown());
    game.RunFrames(kFade);
    EXPECT_FALSE(game.Game().IsQuitting());

    Back(game);  // the popup is a screen, not a dialog: the quit sequence
    EXPECT_TRUE(game.Game().IsQuitting());
}

TEST(GameFlowBack, AShownAdClosesFirstThroughItsHook) {
    GameSession game;
    ASSERT_TRUE(game.StartPlaying());
    bool adShown = true;
    int closes = 0;
    game.Game().SetAdBackHandler([&] {
        if (!adShown)
            return false;
        adShown = false;
        ++closes;
        return true;
    });
    Back(game);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(game.Game().IsQuitting()) << "the ad took the back key";
    Back(game);
    EXPECT_TRUE(game.Game().IsQuitting()) << "no ad, no screen: quit";
}

}  // namespace
}  // namespace Tessel
