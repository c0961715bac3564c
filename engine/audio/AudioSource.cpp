/*
 * Plays one main clip and overlapping one-shots through the platform's audio device, which is
 * looked up again on each call. The player holds only voice ids: m_Voice for the main clip and a
 * small ring for one-shots. Volume and mute changes are pushed to those voices, and Stop silences
 * and forgets them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Engine {

AudioDevice* AudioSource::Device() const {
    Platform* platform = GetWorld().GetPlatform();
    return platform ? &platform->Audio() : nullptr;
}

// Clamped after multiplying, so a scale above 1 can lift a quiet player: 0.5 * 1.5 gives 0.75,
// while 0.8 * 2 stops at 1.
float AudioSource::EffectiveVolume(float scale) const {
    return m_Mute ? 0.f : std::clamp(m_Volume * scale, 0.f, 1.f);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.f, 1.f);
    AudioDevice* device = Device();
    if (device == nullptr)
        return;
    if (m_Voice != 0)
        device->SetVolume(m_Voice, EffectiveVolume(1.f));
    // Slots are not emptied when a one-shot ends, so some ids may be stale; VoiceId promises that
    // those never touch another sound. Each shot keeps its own scale so its relative loudness
    // survives the change.
    for (const OneShot& shot : m_OneShots) {
        if (shot.voice != 0)
            device->SetVolume(shot.voice, EffectiveVolume(shot.scale));
    }
}

void AudioSource::SetMute(bool mute) {
    if (m_Mute == mute)
        return;
    m_Mute = mute;
    // The stored volume is unchanged; this call is what sends the new effective volume, 0 or
    // restored, to the sounding voices.
    SetVolume(m_Volume);
}

void AudioSource::Play() {
    AudioDevice* device = Device();
    if (device == nullptr)
        return;
    if (m_Voice != 0)
        device->Stop(m_Voice);
    // Cleared before the clip check, so playing with no clip set acts as a stop of the main voice
    // and leaves no old id behind.
    m_Voice = 0;
    if (m_Clip == nullptr)
        return;
    m_Voice = device->Play(m_Clip->IdFor(*device), EffectiveVolume(1.f), m_Loop);
}

void AudioSource::Stop() {
    AudioDevice* device = Device();
    if (device != nullptr) {
        if (m_Voice != 0)
            device->Stop(m_Voice);
        for (const OneShot& shot : m_OneShots) {
            if (shot.voice != 0)
                device->Stop(shot.voice);
        }
    }
    m_Voice = 0;
    m_OneShots.fill({});
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    AudioDevice* device = Device();
    if (device == nullptr || clip == nullptr)
        return;
    const VoiceId voice = device->Play(clip->IdFor(*device), EffectiveVolume(volumeScale), false);
    if (voice == 0)
        return;
    // Reached only for a voice that started, so a failed play does not push out a tracked one. The
    // ninth one-shot overwrites the first slot, which is the oldest.
    m_OneShots[static_cast<size_t>(m_NextOneShot)] = {voice, volumeScale};
    m_NextOneShot = (m_NextOneShot + 1) % kMaxTrackedOneShots;
}

bool AudioSource::IsPlaying() const {
    AudioDevice* device = Device();
    return device != nullptr && m_Voice != 0 && device->IsPlaying(m_Voice);
}

}  // namespace Engine
