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

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.f, 1.f);
    if (AudioDevice* device = Device(); device && m_Voice)
        device->SetVolume(m_Voice, m_Volume);
}

void AudioSource::Play() {
    AudioDevice* device = Device();
    if (device == nullptr)
        return;
    if (m_Voice)
        device->Stop(m_Voice);
    m_Voice = 0;
    if (m_Clip == nullptr || m_Mute)
        return;
    m_Voice = device->Play(m_Clip->IdFor(*device), m_Volume, m_Loop);
}

void AudioSource::Stop() {
    AudioDevice* device = Device();
    if (device && m_Voice)
        device->Stop(m_Voice);
    m_Voice = 0;
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
    AudioDevice* device = Device();
    if (device == nullptr || clip == nullptr || m_Mute)
        return;
    device->Play(clip->IdFor(*device), std::clamp(m_Volume * volumeScale, 0.f, 1.f), false);
}

bool AudioSource::IsPlaying() const {
    AudioDevice* device = Device();
    return device && m_Voice && device->IsPlaying(m_Voice);
}

}  // namespace Engine
