#pragma once
// The background music and every sound effect, behind the player's two switches (effects and
// music) kept in the preferences store ("prefs_sound_switch", "prefs_music_switch": 1 on, 0 off,
// on when absent). Other components call one Play... operation per event through the singleton.
//
// Three audio players: one for the music, one for most effects, and a backup effects player for
// the voice clips and the debris hits, so those never cut into the other effects. Effects play
// once and overlap whatever their player is already playing.
//
// The music switch acts at once: off stops the music now; on starts it from the top, but only
// while the game wants music (from PlayBackground until PauseBackground: play, not the lost
// game's sequence). The sound switch decides what starts from now on.
//
// How a scene builds one: AddComponent<SoundManager>() on an object, then either
// ConfigureFromResources() (players made as children, clips and player settings from
// "data/sound.json") or the setters below. A missing clip or player makes its operation silent.
// Main thread only.

#include <vector>

#include "foundation/Singleton.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Tessel {

struct SoundSettings;

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr const char* kTypeName = "Tessel::SoundManager";

    // --- scene settings -------------------------------------------------------------------------
    // Players are components the caller owns in the scene; clips are long-lived (the asset cache
    // owns them).
    void SetBackgroundSource(Engine::AudioSource* source) { m_BackgroundSource = source; }
    void SetSFXSource(Engine::AudioSource* source) { m_SFXSource = source; }
    void SetBackupSFXSource(Engine::AudioSource* source) { m_BackupSFXSource = source; }
    void SetBackgroundClip(const Engine::AudioClip* clip) { m_BackgroundClip = clip; }
    void SetClickClip(const Engine::AudioClip* clip) { m_ClickClip = clip; }
    void SetPlacedBlockClip(const Engine::AudioClip* clip) { m_PlacedBlockClip = clip; }
    void SetPlacedFailedClip(const Engine::AudioClip* clip) { m_PlacedFailedClip = clip; }
    void SetBreakBlockClip(const Engine::AudioClip* clip) { m_BreakBlockClip = clip; }
    // Entry k is played when k+1 lines break at once.
    void SetBreakMultipleBlocksClipArray(std::vector<const Engine::AudioClip*> clips) {
        m_BreakMultipleBlocksClipArray = std::move(clips);
    }
    void SetVoiceClipArray(std::vector<const Engine::AudioClip*> clips) {
        m_VoiceClipArray = std::move(clips);
    }
    void SetHighscoreClip(const Engine::AudioClip* clip) { m_HighscoreClip = clip; }
    void SetLoseClip(const Engine::AudioClip* clip) { m_LoseClip = clip; }
    void SetBrokenBlockCollisionClip(const Engine::AudioClip* clip) {
        m_BrokenBlockCollisionClip = clip;
    }
    void SetSpinClip(const Engine::AudioClip* clip) { m_SpinClip = clip; }

    // Makes any missing player as a child object, applies the players' volume and loop
    // settings, and loads every clip named in `settings` (a clip that cannot be loaded is logged
    // and stays silent).
    void ConfigureFromResources(const SoundSettings& settings);
    // The same with the settings read from "data/sound.json".
    void ConfigureFromResources();

    Engine::AudioSource* backgroundSource() const { return m_BackgroundSource; }
    Engine::AudioSource* sfxSource() const { return m_SFXSource; }
    Engine::AudioSource* backupSFXSource() const { return m_BackupSFXSource; }

    // --- switches ---------------------------------------------------------------------------
    bool IsSoundOn() const;
    bool IsMusicOn() const;
    // Flip the stored switch; nothing starts or stops.
    void SwitchSound();
    // Flip the stored switch: off stops the music; on starts it from the top while the game
    // wants music.
    void SwitchMusic();

    // --- music ------------------------------------------------------------------------------
    // The game wants music from now on. With music on: the music from its start (the player's
    // own loop setting applies). With music off, or no music clip: nothing plays.
    void PlayBackground();
    // Stops the music whatever the switch says; the game wants none until PlayBackground.
    void PauseBackground();
    bool isBackgroundWanted() const { return m_BackgroundWanted; }

    // --- effects (each silent while sound is off) -------------------------------------------
    void PlayClick();
    void PlayChooseBlock();
    void PlayPlacedBlock();
    void PlayPlacedFailed();
    // The clip for `brokenLines` lines: entry brokenLines - 1, clamped into the array.
    void PlayBreakMultipleBlocks(int brokenLines);
    // A uniformly random voice clip (World::GetRandom), on the backup player.
    void PlayVoice();
    // The debris hit, on the backup player.
    void PlayParticleCollision();
    void PlaySpin();
    void PlayLose();
    void PlayHighscore();
    void PlayBreakSingleBlock();

protected:
    void Release() override;

private:
    void StartBackgroundPlayer();
    void StopBackgroundPlayer();
    void PlayEffect(Engine::AudioSource* source, const Engine::AudioClip* clip) const;

    Engine::AudioSource* m_BackgroundSource = nullptr;
    Engine::AudioSource* m_SFXSource = nullptr;
    Engine::AudioSource* m_BackupSFXSource = nullptr;
    const Engine::AudioClip* m_BackgroundClip = nullptr;
    const Engine::AudioClip* m_ClickClip = nullptr;
    const Engine::AudioClip* m_PlacedBlockClip = nullptr;
    const Engine::AudioClip* m_PlacedFailedClip = nullptr;
    const Engine::AudioClip* m_BreakBlockClip = nullptr;
    std::vector<const Engine::AudioClip*> m_BreakMultipleBlocksClipArray;
    std::vector<const Engine::AudioClip*> m_VoiceClipArray;
    const Engine::AudioClip* m_HighscoreClip = nullptr;
    const Engine::AudioClip* m_LoseClip = nullptr;
    const Engine::AudioClip* m_BrokenBlockCollisionClip = nullptr;
    const Engine::AudioClip* m_SpinClip = nullptr;
    bool m_BackgroundWanted = false;
};

}  // namespace Tessel
