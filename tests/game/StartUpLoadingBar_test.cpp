// The loading bar while start-up waits (up to 7 s after the scene load) for a first
// interstitial: it keeps moving on through the wait, so the player sees the game is alive, never
// goes back, and is full when the game shows.

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "screens/GUILoading.h"
#include "tests/ads/AdGame.h"

namespace Tessel {
namespace {

using Testing::AdGame;

TEST(StartUpLoadingBar, MovesOnThroughTheWaitForAnInterstitialAndNeverGoesBack) {
    struct Case {
        const char* name;
        const char* fill;
    };
    for (const Case& c : {Case{"no fill: the whole wait", "all=fail"},
                          Case{"a fill after 5 s", "all=fail,admob=5"}}) {
        SCOPED_TRACE(c.name);
        AdGame game(c.fill);
        const Engine::Image* bar = game.World().FindComponent<GUILoading>()->progressImage();
        ASSERT_NE(bar, nullptr);
        const Engine::Clock& clock = game.World().GetClock();
        float last = 0.f;
        float atHalfSecondAgo = 0.f;
        double nextSample = 1.5;
        while (game.Game().State() != GameState::Playing &&
               clock.TimeSinceSceneLoad() < GameManager::kInterstitialWaitSeconds + 3.0) {
            game.RunFrames(1);
            const float fill = bar->fillAmount();
            EXPECT_GE(fill, last - 1e-5f) << "the bar went back at " << clock.TimeSinceSceneLoad();
            last = fill;
            // Every half second of the wait, the bar has moved on.
            if (clock.TimeSinceSceneLoad() >= nextSample && clock.TimeSinceSceneLoad() < 4.9 &&
                fill < 1.f) {
                EXPECT_GT(fill, atHalfSecondAgo + 0.002f)
                    << "the bar stood still at " << fill * 100.f << " % around "
                    << clock.TimeSinceSceneLoad() << " s";
                atHalfSecondAgo = fill;
                nextSample += 0.5;
            }
            if (HasFailure())
                break;
        }
        EXPECT_FLOAT_EQ(last, 1.f) << "full when the game shows";
    }
}

}  // namespace
}  // namespace Tessel
