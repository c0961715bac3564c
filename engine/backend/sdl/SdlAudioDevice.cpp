#include "engine/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kChannelBits = 8;  // low bits of a voice id: channel + 1

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    static_assert(kChannels < (1 << kChannelBits), "voice ids keep the channel in 8 bits");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Sound is off: no audio device (%s)\n", SDL_GetError());
        return;
    }
    m_SubsystemStarted = true;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        std::fprintf(stderr, "Sound is off: the audio device cannot be opened (%s)\n",
                     Mix_GetError());
        return;
    }
    m_Open = true;
    Mix_AllocateChannels(kChannels);
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&m_Frequency, &format, &channels);
    m_BytesPerSecond = m_Frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_Open) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : m_Clips) {
            if (chunk != nullptr)
                Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
    }
    if (m_SubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudioDevice::LoadClip(const std::string& path) {
    if (!m_Open)
        return m_Silent.LoadClip(path);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        std::fprintf(stderr, "Cannot load sound %s: %s\n", path.c_str(), Mix_GetError());
        return 0;
    }
    m_Clips.push_back(chunk);
    return static_cast<ClipId>(m_Clips.size());
}

float SdlAudioDevice::ClipLength(ClipId clip) const {
    if (!m_Open)
        return m_Silent.ClipLength(clip);
    if (clip == 0 || clip > m_Clips.size() || m_BytesPerSecond <= 0)
        return 0.f;
    // The mixer converts every clip to the device format, so the byte length gives the time.
    return static_cast<float>(m_Clips[clip - 1]->alen) / static_cast<float>(m_BytesPerSecond);
}

VoiceId SdlAudioDevice::Play(ClipId clip, float volume, bool loop) {
    if (!m_Open) {
        const VoiceId voice = m_Silent.Play(clip, volume, loop);
        m_Silent.ClearPlays();  // nobody reads the record here; keep it from growing
        return voice;
    }
    if (clip == 0 || clip > m_Clips.size())
        return 0;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) != 0)
            continue;
        // Volume first, so that the sound never starts at the channel's previous volume.
        Mix_Volume(channel, MixVolume(volume));
        if (Mix_PlayChannel(channel, m_Clips[clip - 1], loop ? -1 : 0) != channel)
            return 0;
        const uint32_t generation = ++m_Generations[static_cast<size_t>(channel)];
        return (static_cast<VoiceId>(generation) << kChannelBits) |
               static_cast<VoiceId>(channel + 1);
    }
    return 0;  // every channel busy: this sound is dropped
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    const int channel = static_cast<int>(voice & ((1u << kChannelBits) - 1)) - 1;
    if (!m_Open || channel < 0 || channel >= kChannels)
        return -1;
    const VoiceId generation = voice >> kChannelBits;
    return generation == m_Generations[static_cast<size_t>(channel)] ? channel : -1;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    if (!m_Open) {
        m_Silent.Stop(voice);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    if (!m_Open)
        return m_Silent.IsPlaying(voice);
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (!m_Open) {
        m_Silent.SetVolume(voice, volume);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_Volume(channel, MixVolume(volume));
}

}  // namespace Engine
