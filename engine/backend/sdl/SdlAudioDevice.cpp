/*
 * Loads sound files into a growing list and plays them through SDL_mixer, one clip entry holding
 * either a decoded chunk or an open stream. The constructor settles once whether the mixer is in
 * use; if it did not open, the playback and clip calls go to the null device instead, so ids from
 * the two never mix. Play hands out a voice id built from a channel and that channel's start
 * count, and the later calls on a voice resolve it through ChannelOf before touching the mixer.
 * Zero stands for failure in both clip and voice ids.
 */
#include "engine/backend/sdl/SdlAudioDevice.h"
#include <fmt/format.h>

#include "engine/core/LogSink.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace Engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr int kChannelBits = 8;  // low bits of a voice id: channel + 1

int MixVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64; volumes outside 0..1 are clamped first.
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Only the path's side is lowered, so `extension` must be given in lower case: "A.OGG" matches
// ".ogg".
bool EndsWith(const std::string& path, std::string_view extension) {
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                      [](char want, char have) {
                          // std::tolower is undefined for negative values, which a plain char can
                          // hold for non-ASCII bytes.
                          return want == std::tolower(static_cast<unsigned char>(have));
                      });
}

// Channel 0 on its first start gives (1 << 8) | 1 = 257. Storing channel + 1 keeps the low bits
// non-zero, so no id equals the 0 that Play returns on failure.
VoiceId MakeVoice(int channel, uint32_t generation) {
    return (static_cast<VoiceId>(generation) << kChannelBits) | static_cast<VoiceId>(channel + 1);
}

}  // namespace

bool SdlAudioDevice::StreamsFile(const std::string& path) {
    if (EndsWith(path, ".ogg") || EndsWith(path, ".mp3") || EndsWith(path, ".flac") ||
        EndsWith(path, ".opus")) {
        return true;
    }
    return EndsWith(path, ".wav") && ReadWavLength(path) >= kStreamSeconds;
}

SdlAudioDevice::SdlAudioDevice() {
    static_assert(kChannels < (1 << kChannelBits), "voice ids keep the channel in 8 bits");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Engine::LogWarning(fmt::format("Sound is off: no audio device ({})", SDL_GetError()));
        return;
    }
    // Recorded before the device is opened, so that the destructor still quits the subsystem if
    // opening fails.
    m_SubsystemStarted = true;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        Engine::LogWarning(
            fmt::format("Sound is off: the audio device cannot be opened ({})", Mix_GetError()));
        return;
    }
    m_Open = true;
    Mix_AllocateChannels(kChannels);
    Uint16 format = 0;
    int channels = 0;
    // The device may run at other settings than those asked for, so the real ones are read back.
    // At 44100 Hz, stereo, 16 bits, that makes 44100 * 2 * 2 = 176400 bytes a second.
    Mix_QuerySpec(&m_Frequency, &format, &channels);
    m_BytesPerSecond = m_Frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_Open) {
        // Playback ends before the clips it reads are freed, and the clips are freed before the
        // mixer closes.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (const Clip& clip : m_Clips) {
            if (clip.chunk != nullptr)
                Mix_FreeChunk(clip.chunk);
            if (clip.music != nullptr)
                Mix_FreeMusic(clip.music);
        }
        Mix_CloseAudio();
    }
    if (m_SubsystemStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudioDevice::LoadClip(const std::string& path) {
    if (!m_Open)
        return m_Silent.LoadClip(path);
    Clip clip;
    if (StreamsFile(path))
        clip.music = Mix_LoadMUS(path.c_str());  // opens the stream; decodes as it plays
    else
        clip.chunk = Mix_LoadWAV(path.c_str());
    // Failed loads are not stored, so each entry has exactly one pointer set; ClipLength and Play
    // use the chunk unchecked when there is no music.
    if (clip.chunk == nullptr && clip.music == nullptr) {
        Engine::LogWarning(fmt::format("Cannot load sound {}: {}", path.c_str(), Mix_GetError()));
        return 0;
    }
    m_Clips.push_back(clip);
    return static_cast<ClipId>(m_Clips.size());
}

float SdlAudioDevice::ClipLength(ClipId clip) const {
    if (!m_Open)
        return m_Silent.ClipLength(clip);
    if (clip == 0 || clip > m_Clips.size() || m_BytesPerSecond <= 0)
        return 0.f;
    const Clip& entry = m_Clips[clip - 1];
    // SDL_mixer reports an unknown duration as -1, which becomes 0 here.
    if (entry.music != nullptr)
        return static_cast<float>(std::max(Mix_MusicDuration(entry.music), 0.0));
    // The mixer converts every chunk to the device format, so the byte length gives the time.
    return static_cast<float>(entry.chunk->alen) / static_cast<float>(m_BytesPerSecond);
}

VoiceId SdlAudioDevice::Play(ClipId clip, float volume, bool loop) {
    if (!m_Open) {
        const VoiceId voice = m_Silent.Play(clip, volume, loop);
        m_Silent.ClearPlays();  // nobody reads the record here; keep it from growing
        return voice;
    }
    if (clip == 0 || clip > m_Clips.size())
        return 0;
    const Clip& entry = m_Clips[clip - 1];
    if (entry.music != nullptr) {
        Mix_VolumeMusic(MixVolume(volume));
        // Mix_PlayMusic counts plays, so 1 is once; Mix_PlayChannel below counts repeats, so there
        // 0 is once.
        if (Mix_PlayMusic(entry.music, loop ? -1 : 1) != 0)
            return 0;
        return MakeVoice(kMusicChannel, ++m_Generations[kMusicChannel]);
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) != 0)
            continue;
        // Volume first, so that the sound never starts at the channel's previous volume.
        Mix_Volume(channel, MixVolume(volume));
        if (Mix_PlayChannel(channel, entry.chunk, loop ? -1 : 0) != channel)
            return 0;
        // Raising the count makes the ids of earlier sounds on this channel stale.
        return MakeVoice(channel, ++m_Generations[static_cast<size_t>(channel)]);
    }
    return 0;  // every channel busy: this sound is dropped
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    // Undoes MakeVoice: 281 has low bits 25, so channel 24 (the music), and generation 1. Voice 0
    // gives -1 and is rejected.
    const int channel = static_cast<int>(voice & ((1u << kChannelBits) - 1)) - 1;
    if (!m_Open || channel < 0 || channel > kMusicChannel)
        return -1;
    const VoiceId generation = voice >> kChannelBits;
    return generation == m_Generations[static_cast<size_t>(channel)] ? channel : -1;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    if (!m_Open) {
        m_Silent.Stop(voice);
        return;
    }
    // A stale id resolves to -1 and matches neither branch, so nothing is stopped.
    const int channel = ChannelOf(voice);
    if (channel == kMusicChannel)
        Mix_HaltMusic();
    else if (channel >= 0)
        Mix_HaltChannel(channel);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    if (!m_Open)
        return m_Silent.IsPlaying(voice);
    const int channel = ChannelOf(voice);
    if (channel == kMusicChannel)
        return Mix_PlayingMusic() != 0;
    // An id stays current after its sound ends until the channel is used again, so the mixer must
    // be asked too.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (!m_Open) {
        m_Silent.SetVolume(voice, volume);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel == kMusicChannel)
        Mix_VolumeMusic(MixVolume(volume));
    else if (channel >= 0)
        Mix_Volume(channel, MixVolume(volume));
}

}  // namespace Engine
