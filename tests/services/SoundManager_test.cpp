// Sound: the two stored switches, the music rules, which clip each effect plays on which player,
// the clamp of the break clips and the random voice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Assets.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "services/SoundManager.h"
#include "services/SoundSettings.h"
#include "tests/support/ResourceRoot.h"

using namespace Tessel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Players told apart in the device's record by their volumes.
constexpr float kMusicVolume = 0.5f;
// The three volumes must stay different, because TakePlays compares them with == and takes
// whatever matches neither of the others for the effects player. 0.5, 1 and 0.25 are exact in
// binary floating point, so that comparison is reliable.
constexpr float kEffectsVolume = 1.f;
constexpr float kBackupVolume = 0.25f;

struct Played {
    std::string file;  // file name of the clip
    std::string player;
    bool operator==(const Played&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Played. A mismatch then prints as "click.wav on effects".
void PrintTo(const Played& p, std::ostream* os) {
    *os << p.file << " on " << p.player;
}

// One headless backend for the whole binary: clips remember the device they were loaded on by
// address, so a device made per test could reuse a dead one's address and its clip numbers.
Engine::HeadlessBackend& SharedBackend() {
    // Created on first use and never deleted, so its address stays taken until the process ends
    // and no clip can outlive it.
    static auto* backend = new Engine::HeadlessBackend();
    return *backend;
}

// A sound manager configured from the shipped clips on the headless backend, switches absent.
class SoundManagerTest : public ::testing::Test {
protected:
    // The backend is shared by the tests, so plays recorded by an earlier one are wiped before
    // this one starts.
    SoundManagerTest() : backend(SharedBackend()), world(&backend, 7) { Device().ClearPlays(); }

    void SetUp() override {
        // Detaching first keeps the deletion away from a store that might still be attached.
        PrefsUtils::Detach();
        PrefsUtils::DeleteAll();
        SoundSettings settings = SoundSettings::Defaults();
        settings.backgroundClip = "sound/highscore.wav";  // any clip stands in for the music
        settings.background = {kMusicVolume, true};
        settings.sfx = {kEffectsVolume, false};
        settings.backupSfx = {kBackupVolume, false};
        // The world owns the component; the fixture only borrows the pointer.
        sound = &world.CreateObject("Sound").AddComponent<SoundManager>();
        sound->ConfigureFromResources(settings);
    }
    void TearDown() override { PrefsUtils::DeleteAll(); }

    Engine::NullAudioDevice& Device() {
        // An unchecked cast: it relies on the headless backend's audio being a NullAudioDevice,
        // whose play record the tests read.
        return static_cast<Engine::NullAudioDevice&>(backend.Audio());
    }
    // Returns the plays since the previous call and empties the record, so a test can check one
    // step at a time. Clips are reduced to their file names, which keeps the expectations
    // independent of the resource root.
    std::vector<Played> TakePlays() {
        std::vector<Played> plays;
        for (const auto& record : Device().Plays()) {
            const std::string file =
                std::filesystem::path(Device().ClipPath(record.clip)).filename().string();
            const char* player = record.volume == kMusicVolume    ? "music"
                                 : record.volume == kBackupVolume ? "backup"
                                                                  : "effects";
            plays.push_back({file, player});
        }
        Device().ClearPlays();
        return plays;
    }
    bool MusicPlaying() const { return sound->backgroundSource()->IsPlaying(); }

    Engine::HeadlessBackend& backend;
    Testing::ScopedResourceRoot root;
    Engine::World world;
    SoundManager* sound = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, SwitchesAreOnExactlyWhenTheStoredIntIsOne) {
    // An absent value reads as on, and among the stored ones only 1 does: 2 and -1 are off
    // although they are not zero.
    const std::optional<int> stored[] = {std::nullopt, 1, 0, 2, -1};
    for (const std::optional<int> value : stored) {
        SCOPED_TRACE(value ? std::to_string(*value) : "absent");
        PrefsUtils::DeleteAll();
        if (value) {
            PrefsUtils::SetInt(Consts::PREFS_SOUND_SWITCH, *value);
            PrefsUtils::SetInt(Consts::PREFS_MUSIC_SWITCH, *value);
        }
        // The test for an absent value comes first, so the optional is never dereferenced while
        // empty.
        const bool on = !value || *value == 1;
        EXPECT_EQ(sound->IsSoundOn(), on);
        EXPECT_EQ(sound->IsMusicOn(), on);
    }
}

TEST_F(SoundManagerTest, SwitchingStoresTheOppositeOfWhatIsRead) {
    sound->SwitchSound();
    // The switch starts absent and reads as on, so the first call stores 0. The default of -1
    // would show up if nothing had been stored.
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, -1), 0);
    sound->SwitchSound();
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, -1), 1);
    // The new value comes from the on/off reading and not from the number: 2 is off, so switching
    // stores 1.
    PrefsUtils::SetInt(Consts::PREFS_MUSIC_SWITCH, 2);  // reads as off
    sound->SwitchMusic();
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_MUSIC_SWITCH, -1), 1);
    EXPECT_TRUE(sound->IsSoundOn()) << "the music switch leaves the sound switch alone";
}

TEST_F(SoundManagerTest, TheMusicSwitchActsAtOnceWhileTheGameWantsMusic) {
    sound->PlayBackground();
    EXPECT_TRUE(MusicPlaying());
    EXPECT_THAT(TakePlays(), ElementsAre(Played{"highscore.wav", "music"}));
    EXPECT_TRUE(Device().Plays().empty());

    sound->SwitchMusic();  // off while it plays
    EXPECT_FALSE(MusicPlaying()) << "off stops the music now";
    // The wish for music outlasts the switch being off, which is why the next SwitchMusic can
    // start it without another PlayBackground.
    sound->PlayBackground();
    EXPECT_FALSE(MusicPlaying()) << "with music off PlayBackground starts nothing";
    sound->SwitchMusic();  // on again, while the game wants music
    EXPECT_TRUE(MusicPlaying()) << "on starts it at once";
    EXPECT_THAT(TakePlays(), ElementsAre(Played{"highscore.wav", "music"})) << "from the top, once";

    // Pausing also withdraws the wish for music, so the off-and-on that follows stays silent until
    // PlayBackground is called again.
    sound->PauseBackground();  // the lost game's sequence
    EXPECT_FALSE(MusicPlaying()) << "stopped whatever the switch says";
    sound->SwitchMusic();
    sound->SwitchMusic();  // off and on again with no music wanted
    EXPECT_FALSE(MusicPlaying()) << "the switch never starts music the game does not want";
    EXPECT_THAT(TakePlays(), IsEmpty());
    sound->PlayBackground();
    EXPECT_TRUE(MusicPlaying());
    EXPECT_THAT(TakePlays(), ElementsAre(Played{"highscore.wav", "music"}));
}

TEST_F(SoundManagerTest, WithoutAMusicClipPlayBackgroundDoesNothing) {
    sound->SetBackgroundClip(nullptr);
    sound->PlayBackground();
    EXPECT_FALSE(MusicPlaying());
    EXPECT_THAT(TakePlays(), IsEmpty());
}

TEST_F(SoundManagerTest, EachEffectPlaysItsClipOnceOnItsPlayer) {
    struct Case {
        const char* operation;
        std::function<void(SoundManager&)> play;
        Played expected;
    };
    // Some clips appear twice: choose.wav serves two effects, and highscore.wav is also this
    // fixture's music. The player is therefore compared along with the file.
    const Case cases[] = {
        {"PlayClick", &SoundManager::PlayClick, {"click.wav", "effects"}},
        {"PlayChooseBlock", &SoundManager::PlayChooseBlock, {"choose.wav", "effects"}},
        {"PlayPlacedBlock", &SoundManager::PlayPlacedBlock, {"placed.wav", "effects"}},
        {"PlayPlacedFailed", &SoundManager::PlayPlacedFailed, {"placed_failed.wav", "effects"}},
        {"PlayBreakMultipleBlocks(2)",
         [](SoundManager& s) { s.PlayBreakMultipleBlocks(2); },
         {"break_2.wav", "effects"}},
        {"PlayParticleCollision", &SoundManager::PlayParticleCollision, {"choose.wav", "backup"}},
        {"PlaySpin", &SoundManager::PlaySpin, {"spin.wav", "effects"}},
        {"PlayLose", &SoundManager::PlayLose, {"lose.wav", "effects"}},
        {"PlayHighscore", &SoundManager::PlayHighscore, {"highscore.wav", "effects"}},
        {"PlayBreakSingleBlock",
         &SoundManager::PlayBreakSingleBlock,
         {"break_single.wav", "effects"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        c.play(*sound);
        EXPECT_THAT(TakePlays(), ElementsAre(c.expected));
    }
    sound->PlayBackground();
    // Throws away the record of the music starting; only whether it keeps playing matters from
    // here.
    TakePlays();
    sound->PlayLose();
    EXPECT_TRUE(MusicPlaying()) << "an effect overlaps, it does not replace the music";
}

TEST_F(SoundManagerTest, TheBreakClipIndexIsClampedIntoTheArray) {
    sound->SetBreakMultipleBlocksClipArray({Engine::Assets::Clip("sound/break_1.wav"),
                                            Engine::Assets::Clip("sound/break_2.wav"),
                                            Engine::Assets::Clip("sound/break_3.wav")});
    // With three clips, n lines pick element n - 1, held between 0 and 2: 3 gives element 2, 5
    // would give 4 and is held at 2, and 0 would give -1 and is held at 0.
    const std::pair<int, const char*> cases[] = {
        {-3, "break_1.wav"}, {0, "break_1.wav"}, {1, "break_1.wav"},
        {3, "break_3.wav"},  {5, "break_3.wav"},
    };
    for (const auto& [lines, file] : cases) {
        SCOPED_TRACE(lines);
        sound->PlayBreakMultipleBlocks(lines);
        EXPECT_THAT(TakePlays(), ElementsAre(Played{file, "effects"}));
    }
    // With no elements there is no valid index to clamp to, so this case needs its own way out.
    sound->SetBreakMultipleBlocksClipArray({});
    sound->PlayBreakMultipleBlocks(2);
    EXPECT_THAT(TakePlays(), IsEmpty()) << "an empty array plays nothing";
}

TEST_F(SoundManagerTest, VoicesArePickedUniformlyOnTheBackupPlayer) {
    constexpr int kPicks = 3000;
    std::map<std::string, int> counts;
    for (int i = 0; i < kPicks; ++i) {
        sound->PlayVoice();
        // The record is taken after each pick, so every play is counted once and the record does
        // not grow over the 3000 rounds.
        for (const Played& p : TakePlays()) {
            EXPECT_EQ(p.player, "backup");
            ++counts[p.file];
        }
    }
    // A voice that was never picked would have no entry, and the loop below would pass without
    // noticing it.
    ASSERT_EQ(counts.size(), 3u);
    // Each of three voices is expected 1000 times with a standard deviation of sqrt(3000 * 1/3 *
    // 2/3), about 25.8, so counts from 880 to 1120 pass.
    for (const auto& [file, count] : counts)
        EXPECT_NEAR(count, kPicks / 3, 120) << file;  // about 4.5 standard deviations
}

TEST_F(SoundManagerTest, SoundOffSilencesEveryEffectAtOnceButNotTheMusic) {
    // Played while sound is still on, so it stays in the record and is the only play expected
    // after all the silenced calls.
    sound->PlaySpin();
    sound->SwitchSound();
    // Draws from a temporary copy of the world's generator, so peeking does not advance it. The
    // same peek at the end gives the same number only if no effect drew from the generator in
    // between.
    const uint64_t randomBefore = Engine::Random(world.GetEffectsRandom()).Engine()();
    for (int lines = 0; lines < 7; ++lines)
        sound->PlayBreakMultipleBlocks(lines);
    sound->PlayClick();
    sound->PlayChooseBlock();
    sound->PlayPlacedBlock();
    sound->PlayPlacedFailed();
    sound->PlayVoice();
    sound->PlayParticleCollision();
    sound->PlaySpin();
    sound->PlayLose();
    sound->PlayHighscore();
    sound->PlayBreakSingleBlock();
    EXPECT_THAT(TakePlays(), ElementsAre(Played{"spin.wav", "effects"}));
    EXPECT_EQ(Engine::Random(world.GetEffectsRandom()).Engine()(), randomBefore)
        << "a silenced voice draws no random number";

    sound->PlayBackground();
    EXPECT_TRUE(MusicPlaying()) << "the music has its own switch";
}
