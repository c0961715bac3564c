// The SDL_mixer device on SDL's dummy audio driver (no sound card needed): the long music is
// streamed, not decoded whole, and its voice behaves like any other; short effects stay chunks
// on their own channels.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "engine/app/ProcessStats.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "tests/support/ResourceRoot.h"

using namespace Engine;

namespace {

std::string Sound(const char* name) {
    return std::string(Tessel::Testing::SHIPPED_RESOURCES) + "/sound/" + name;
}

}  // namespace

TEST(SdlAudioDevice, TheMusicStreamsInsteadOfBeingDecodedWholeAndPlaysBesideEffects) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudioDevice device;
    if (device.Silent())
        GTEST_SKIP() << "SDL's dummy audio driver did not open";
    EXPECT_TRUE(SdlAudioDevice::StreamsFile(Sound("music_loop.ogg")));
    EXPECT_FALSE(SdlAudioDevice::StreamsFile(Sound("click.wav"))) << "a short WAV is a chunk";

    // Decoded whole, 102 s of 44.1 kHz stereo would take 18 MB.
    const int64_t before = CurrentRssKilobytes();
    const ClipId music = device.LoadClip(Sound("music_loop.ogg"));
    ASSERT_NE(music, 0u);
    EXPECT_LT(CurrentRssKilobytes() - before, 4 * 1024) << "opening the music decoded it";
    EXPECT_NEAR(device.ClipLength(music), 102.f, 1.f);

    const ClipId click = device.LoadClip(Sound("click.wav"));
    ASSERT_NE(click, 0u);
    const VoiceId song = device.Play(music, 0.5f, true);
    const VoiceId effect = device.Play(click, 1.f, true);
    ASSERT_NE(song, 0u);
    ASSERT_NE(effect, 0u);
    EXPECT_TRUE(device.IsPlaying(song));
    EXPECT_TRUE(device.IsPlaying(effect));

    // Starting the music again replaces it: the old voice id no longer names it.
    const VoiceId again = device.Play(music, 0.5f, true);
    EXPECT_NE(again, song);
    EXPECT_FALSE(device.IsPlaying(song));
    device.Stop(song);  // stale: must not stop the new one
    EXPECT_TRUE(device.IsPlaying(again));
    device.Stop(again);
    EXPECT_FALSE(device.IsPlaying(again));
    EXPECT_TRUE(device.IsPlaying(effect)) << "stopping the music leaves the effects";
    device.Stop(effect);
}
