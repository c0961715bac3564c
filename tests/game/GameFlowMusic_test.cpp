// The music switch in the running game acts at once: off stops the music, on starts it from the
// top while the game plays, and during the lost game's sequence (music stopped) it starts
// nothing; the next game's music follows the switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "services/SoundManager.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::CountOf;
using Testing::GameSession;

bool MusicPlaying() {
    return SoundManager::Instance()->backgroundSource()->IsPlaying();
}

TEST(GameFlowMusic, TheSwitchActsAtOnceInPlayAndStartsNothingWhileAGameIsLost) {
    GameSession game;
    ASSERT_TRUE(game.StartPlaying());
    ASSERT_TRUE(MusicPlaying());
    game.TakeSounds();

    game.Tap("pause");
    game.RunFrames(30);
    game.Tap("music");
    game.RunFrames(2);
    EXPECT_FALSE(MusicPlaying()) << "off stops the music now";
    game.Tap("music");
    game.RunFrames(2);
    EXPECT_TRUE(MusicPlaying()) << "on starts it now";
    EXPECT_EQ(CountOf(game.TakeSounds(), "music_loop.ogg"), 1) << "from the top, once";
    game.Tap("resume");
    game.RunFrames(30);

    // The lost game's sequence: the music stops and a switch flipped on meanwhile starts none.
    game.Game().Lose();
    game.RunFrames(5);
    EXPECT_FALSE(MusicPlaying());
    SoundManager::Instance()->SwitchMusic();  // off
    SoundManager::Instance()->SwitchMusic();  // on
    game.RunFrames(5);
    EXPECT_FALSE(MusicPlaying()) << "no music during the lose sequence";
    EXPECT_EQ(CountOf(game.TakeSounds(), "music_loop.ogg"), 0);
}

}  // namespace
}  // namespace Tessel
