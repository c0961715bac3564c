// Audio players over the null device, and clip lengths read from WAV headers.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Assets.h"
#include "tests/support/ResourceRoot.h"

using namespace Engine;

namespace {

// Plays go to a null device that records them, so a test reads back what would have been heard.
// The order of the members matters: they are destroyed in reverse, so the world and its players go
// before the backend whose device they use. The source pointer does not own its component.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() : world(&backend, 1) {
        source = &world.CreateObject("Player").AddComponent<AudioSource>();
    }
    // The cast is unchecked and relies on the headless backend's device being a NullAudioDevice.
    NullAudioDevice& Device() { return static_cast<NullAudioDevice&>(backend.Audio()); }
    // Maps a recorded play back to its clip's file name, so ".../sound/spin.wav" gives "spin.wav".
    // A path without a slash comes back whole, because npos + 1 wraps to 0.
    std::string PlayedFile(size_t index) {
        const std::string& path = Device().ClipPath(Device().Plays().at(index).clip);
        return path.substr(path.rfind('/') + 1);
    }

    Tessel::Testing::ScopedResourceRoot root;
    HeadlessBackend backend;
    World world;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlayRestartsTheClipAndLoopsUntilStopped) {
    const AudioClip* music = Assets::Clip("sound/spin.wav");
    ASSERT_NE(music, nullptr);
    source->SetClip(music);
    source->SetLoop(true);
    source->SetVolume(0.6f);
    source->Play();
    ASSERT_EQ(Device().Plays().size(), 1u);
    EXPECT_EQ(PlayedFile(0), "spin.wav");
    EXPECT_TRUE(Device().Plays()[0].loop);
    EXPECT_FLOAT_EQ(Device().Plays()[0].volume, 0.6f);
    EXPECT_TRUE(source->IsPlaying());

    source->Play();  // from the beginning: the old voice stops, a new one starts
    // Plays() is a log of starts, not of voices still sounding, so the restart adds a second
    // entry.
    EXPECT_EQ(Device().Plays().size(), 2u);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(false);
    source->Play();
    EXPECT_FALSE(Device().Plays().back().loop);
    EXPECT_FALSE(source->IsPlaying()) << "the null device finishes unlooped clips at once";
}

TEST_F(AudioTest, OneShotsOverlapTheMainClipAndMuteSilencesWithoutStopping) {
    source->SetClip(Assets::Clip("sound/spin.wav"));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(Assets::Clip("sound/click.wav"), 0.5f);
    // A null clip is ignored and adds no play, which is why the count below is 2 and not 3.
    source->PlayOneShot(nullptr);
    ASSERT_EQ(Device().Plays().size(), 2u);
    EXPECT_EQ(PlayedFile(1), "click.wav");
    EXPECT_FALSE(Device().Plays()[1].loop);
    EXPECT_FLOAT_EQ(Device().Plays()[1].volume, 0.5f);
    EXPECT_TRUE(source->IsPlaying()) << "a one-shot leaves the main clip playing";

    // Muting acts on volume alone. A new one-shot is still started and logged, at volume 0, and
    // the looped clip keeps its voice.
    source->SetMute(true);
    source->PlayOneShot(Assets::Clip("sound/click.wav"));
    EXPECT_FLOAT_EQ(Device().Plays().back().volume, 0.f);
    EXPECT_TRUE(source->IsPlaying());
    // Volume is held to at most 1, so 3 reads back as 1. The getter reports the source's own
    // setting even while it is muted.
    source->SetVolume(3.f);
    EXPECT_FLOAT_EQ(source->volume(), 1.f);
}

TEST_F(AudioTest, DestroyingThePlayerStopsItsLoop) {
    source->SetClip(Assets::Clip("sound/spin.wav"));
    source->SetLoop(true);
    source->Play();
    const VoiceId voice = 1;  // the first voice of a fresh null device
    ASSERT_TRUE(Device().IsPlaying(voice));
    world.Destroy(source->GetGameObject());
    // The voice is checked after a full step, so the test does not demand that Destroy silence it
    // at once. The source pointer must not be used from here on.
    world.Step();
    EXPECT_FALSE(Device().IsPlaying(voice));
}

// This world has no backend and so no device. Even a looped Play has to return quietly and leave
// IsPlaying false, so game code needs no check of its own.
TEST(AudioSource, WithoutAPlatformEverythingIsSilentlySkipped) {
    World world;
    AudioSource& source = world.CreateObject("Player").AddComponent<AudioSource>();
    AudioClip clip("sound/click.wav");
    source.SetClip(&clip);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(&clip);
    EXPECT_FALSE(source.IsPlaying());
    source.Stop();
}

// The data chunk holds 8000 bytes at 16000 bytes per second, which gives 0.5 s. The RIFF size
// field is 0 in "extra-chunk.wav" and the length still comes out right, so the reader must not
// depend on it. "truncated.wav" ends 4 bytes into the format chunk's body, before the byte rate.
TEST(WavHeader, LengthIsTheDataSizeOverTheByteRateAndBadFilesReadAsZero) {
    // WAV stores numbers with the low byte first, so 8000, which is 0x1f40, becomes the bytes 40
    // 1f 00 00.
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    };
    // 16-bit mono at 8000 Hz: 16000 bytes per second.
    const std::string fmt = "fmt " + u32(16) + std::string("\x01\0\x01\0", 4) + u32(8000) +
                            u32(16000) + std::string("\x02\0\x10\0", 4);
    const std::string data = "data" + u32(8000) + std::string(8000, '\0');
    // RIFF chunks are padded to an even size and the pad is not counted: the size says 3, but the
    // next chunk starts 4 bytes on. The explicit length of 4 keeps the zero byte, at which a plain
    // C string would end.
    const std::string list = "LIST" + u32(3) + std::string("abc\0", 4);  // odd size, padded
    const std::string dir = ::testing::TempDir();
    struct Case {
        const char* name;
        std::string bytes;
        float seconds;
    };
    const Case cases[] = {
        {"plain.wav", "RIFF" + u32(36 + 8000) + "WAVE" + fmt + data, 0.5f},
        {"extra-chunk.wav", "RIFF" + u32(0) + "WAVE" + list + fmt + data, 0.5f},
        {"no-format.wav", "RIFF" + u32(0) + "WAVE" + data, 0.f},
        {"not-riff.wav", "RIFX" + u32(0) + "WAVE" + fmt + data, 0.f},
        {"truncated.wav", "RIFF" + u32(0) + "WAVE" + fmt.substr(0, 12), 0.f},
        {"empty.wav", "", 0.f},
    };
    NullAudioDevice device;
    for (const Case& c : cases) {
        const std::string path = dir + c.name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the next line reads them.
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_FLOAT_EQ(ReadWavLength(path), c.seconds) << c.name;
        const ClipId clip = device.LoadClip(path);
        // Id 0 is kept for a failed load. A file with an unreadable header still gets a real id
        // and just reports a length of 0.
        EXPECT_NE(clip, 0u) << c.name << ": an existing file loads, length or not";
        EXPECT_FLOAT_EQ(device.ClipLength(clip), c.seconds) << c.name;
    }
    EXPECT_EQ(device.LoadClip(dir + "missing.wav"), 0u);
    EXPECT_GT(ReadWavLength(std::string(TESSEL_SOURCE_DIR) + "/resources/sound/click.wav"), 0.f);
}

TEST(AudioClip, LoadsOncePerDevice) {
    AudioClip clip("sound/click.wav");
    Tessel::Testing::ScopedResourceRoot root;
    NullAudioDevice first;
    NullAudioDevice second;
    // Another clip is loaded here first so that the two devices' ids are likely to differ. A clip
    // that kept a single id for all devices could then name spin.wav on this one.
    second.LoadClip(Resources::Path("sound/spin.wav"));
    const ClipId onFirst = clip.IdFor(first);
    // Asking the same device again must give the id it gave before.
    EXPECT_EQ(clip.IdFor(first), onFirst);
    const ClipId onSecond = clip.IdFor(second);
    EXPECT_EQ(second.ClipPath(onSecond), Resources::Path("sound/click.wav"));
    EXPECT_GT(clip.Length(second), 0.f);
}

}  // namespace
