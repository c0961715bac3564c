/*
 * Plays the music and the effects through three audio sources, subject to two switches that are
 * read from the preferences store whenever they are needed and not cached here. Effects pass
 * through PlayEffect, which checks the switch, the player and the clip. Music passes through
 * StartBackgroundPlayer and StopBackgroundPlayer, while m_BackgroundWanted remembers what the game
 * last asked for, apart from the switch. Players and clips must be set first, by
 * ConfigureFromResources or the setters; until then the Play methods make no sound.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Assets.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "services/SoundSettings.h"

namespace Tessel {

namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;

bool IsSwitchOn(const char* key) {
    // A stored value other than 1 counts as off, so a stray 2 reads as off and the next Flip makes
    // it 1. With nothing stored, the first Flip writes 0.
    return PrefsUtils::GetInt(key, kOn) == kOn;
}

void Flip(const char* key) {
    PrefsUtils::SetInt(key, IsSwitchOn(key) ? kOff : kOn);
}

const Engine::AudioClip* LoadClip(const std::string& path) {
    // An empty path means that no clip was asked for and is not logged; a path that fails to load
    // is.
    if (path.empty())
        return nullptr;
    const Engine::AudioClip* clip = Engine::Assets::Clip(path);
    if (clip == nullptr)
        Logger::e({"SoundManager: cannot load the clip", path, "- it stays silent"});
    return clip;
}

std::vector<const Engine::AudioClip*> LoadClips(const std::vector<std::string>& paths) {
    // An unreadable entry stays as a silent null so that every other entry keeps its index.
    std::vector<const Engine::AudioClip*> clips;
    clips.reserve(paths.size());
    for (const std::string& path : paths)
        clips.push_back(LoadClip(path));
    return clips;
}

Engine::AudioSource& EnsureSource(Engine::AudioSource* source, Engine::GameObject& owner,
                                  const char* name, const AudioPlayerSettings& settings) {
    // An existing player is kept, so configuring twice adds no second set of children. Volume and
    // loop are applied either way, also to a player given through a setter.
    if (source == nullptr) {
        Engine::GameObject& child = owner.GetWorld().CreateObject(name, &owner.GetTransform());
        source = &child.AddComponent<Engine::AudioSource>();
    }
    source->SetVolume(settings.volume);
    source->SetLoop(settings.loop);
    return *source;
}

}  // namespace

void SoundManager::ConfigureFromResources() {
    ConfigureFromResources(SoundSettings::LoadFromResources());
}

void SoundManager::ConfigureFromResources(const SoundSettings& settings) {
    Engine::GameObject& owner = GetGameObject();
    m_BackgroundSource =
        &EnsureSource(m_BackgroundSource, owner, "Background Source", settings.background);
    m_SFXSource = &EnsureSource(m_SFXSource, owner, "SFX Source", settings.sfx);
    m_BackupSFXSource =
        &EnsureSource(m_BackupSFXSource, owner, "Backup SFX Source", settings.backupSfx);

    // The clips are overwritten, so a path left empty in `settings` clears a clip set earlier
    // through its setter. A new music clip is handed to its player at the next
    // StartBackgroundPlayer.
    m_BackgroundClip = LoadClip(settings.backgroundClip);
    m_ClickClip = LoadClip(settings.clickClip);
    m_PlacedBlockClip = LoadClip(settings.placedBlockClip);
    m_PlacedFailedClip = LoadClip(settings.placedFailedClip);
    m_BreakBlockClip = LoadClip(settings.breakBlockClip);
    m_BreakMultipleBlocksClipArray = LoadClips(settings.breakMultipleBlocksClips);
    m_VoiceClipArray = LoadClips(settings.voiceClips);
    m_HighscoreClip = LoadClip(settings.highscoreClip);
    m_LoseClip = LoadClip(settings.loseClip);
    m_BrokenBlockCollisionClip = LoadClip(settings.brokenBlockCollisionClip);
    m_SpinClip = LoadClip(settings.spinClip);
}

bool SoundManager::IsSoundOn() const {
    return IsSwitchOn(Consts::PREFS_SOUND_SWITCH);
}

bool SoundManager::IsMusicOn() const {
    return IsSwitchOn(Consts::PREFS_MUSIC_SWITCH);
}

void SoundManager::SwitchSound() {
    Flip(Consts::PREFS_SOUND_SWITCH);
}

void SoundManager::SwitchMusic() {
    // The flip comes first because IsMusicOn reads the stored value back. Turning off stops the
    // player directly and not through PauseBackground, which would clear m_BackgroundWanted and
    // leave the music silent when the switch is turned on again.
    Flip(Consts::PREFS_MUSIC_SWITCH);
    // A switch that does not switch is a fault: the player hears the change at once.
    if (!IsMusicOn())
        StopBackgroundPlayer();
    else if (m_BackgroundWanted)
        StartBackgroundPlayer();
}

void SoundManager::PlayBackground() {
    // Noted even while the music switch is off, so that SwitchMusic can start the music later.
    m_BackgroundWanted = true;
    if (IsMusicOn())
        StartBackgroundPlayer();
}

void SoundManager::PauseBackground() {
    // Without this, turning the music switch off and on during the pause would start the music.
    m_BackgroundWanted = false;
    StopBackgroundPlayer();
}

void SoundManager::StartBackgroundPlayer() {
    if (m_BackgroundSource == nullptr || m_BackgroundClip == nullptr)
        return;
    m_BackgroundSource->SetClip(m_BackgroundClip);
    m_BackgroundSource->Play();
}

void SoundManager::StopBackgroundPlayer() {
    if (m_BackgroundSource != nullptr)
        m_BackgroundSource->Stop();
}

void SoundManager::PlayEffect(Engine::AudioSource* source, const Engine::AudioClip* clip) const {
    if (!IsSoundOn() || source == nullptr || clip == nullptr)
        return;
    source->PlayOneShot(clip);
}

void SoundManager::PlayClick() {
    PlayEffect(m_SFXSource, m_ClickClip);
}

void SoundManager::PlayChooseBlock() {
    // Shares its clip with PlayParticleCollision but sounds on the main effects player.
    PlayEffect(m_SFXSource, m_BrokenBlockCollisionClip);
}

void SoundManager::PlayPlacedBlock() {
    PlayEffect(m_SFXSource, m_PlacedBlockClip);
}

void SoundManager::PlayPlacedFailed() {
    PlayEffect(m_SFXSource, m_PlacedFailedClip);
}

void SoundManager::PlayBreakMultipleBlocks(int brokenLines) {
    if (!IsSoundOn() || m_BreakMultipleBlocksClipArray.empty())
        return;
    const int last = static_cast<int>(m_BreakMultipleBlocksClipArray.size()) - 1;
    // With 3 clips, 1 line gives entry 0, 3 lines entry 2, 5 lines also entry 2, and 0 lines entry
    // 0. The empty check above matters here: `last` would be -1, and std::clamp requires an upper
    // bound that is not below the lower.
    const int index = std::clamp(brokenLines - 1, 0, last);
    PlayEffect(m_SFXSource, m_BreakMultipleBlocksClipArray[static_cast<size_t>(index)]);
}

void SoundManager::PlayVoice() {
    // Checked before the draw: with sound off no random number is used.
    if (!IsSoundOn() || m_VoiceClipArray.empty())
        return;
    const int count = static_cast<int>(m_VoiceClipArray.size());
    // A null entry may be drawn; PlayEffect then stays silent, though the random number is spent.
    const int index = GetWorld().GetEffectsRandom().Range(0, count);
    PlayEffect(m_BackupSFXSource, m_VoiceClipArray[static_cast<size_t>(index)]);
}

void SoundManager::PlayParticleCollision() {
    PlayEffect(m_BackupSFXSource, m_BrokenBlockCollisionClip);
}

void SoundManager::PlaySpin() {
    PlayEffect(m_SFXSource, m_SpinClip);
}

void SoundManager::PlayLose() {
    PlayEffect(m_SFXSource, m_LoseClip);
}

void SoundManager::PlayHighscore() {
    PlayEffect(m_SFXSource, m_HighscoreClip);
}

void SoundManager::PlayBreakSingleBlock() {
    PlayEffect(m_SFXSource, m_BreakBlockClip);
}

// Drops the pointers without destroying what they point to, since the manager does not own the
// clips or the players. Later Play calls meet null pointers or empty arrays and do nothing.
void SoundManager::Release() {
    m_BackgroundWanted = false;
    m_BackgroundSource = nullptr;
    m_SFXSource = nullptr;
    m_BackupSFXSource = nullptr;
    m_BackgroundClip = nullptr;
    m_ClickClip = nullptr;
    m_PlacedBlockClip = nullptr;
    m_PlacedFailedClip = nullptr;
    m_BreakBlockClip = nullptr;
    m_BreakMultipleBlocksClipArray.clear();
    m_VoiceClipArray.clear();
    m_HighscoreClip = nullptr;
    m_LoseClip = nullptr;
    m_BrokenBlockCollisionClip = nullptr;
    m_SpinClip = nullptr;
}

}  // namespace Tessel
