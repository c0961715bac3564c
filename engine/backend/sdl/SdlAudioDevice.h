#pragma once
// Sound through SDL_mixer. Short effects are decoded whole once (chunks) and each plays on a
// mixer channel. Long sounds (compressed music, or WAVs longer than kStreamSeconds) are
// streamed with SDL_mixer's music API instead, so nothing long is ever decoded whole: opening
// one reads only its headers, and only one streams at a time (starting another stops it). A
// voice id carries the channel (the music has its own) and how many sounds that channel had
// started, so an id kept after its sound ended never stops or changes the next sound on the
// channel. Without a sound card the device stays silent and answers as the null device does.

#include <SDL_mixer.h>

#include <array>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 24;
    // WAVs at least this long are streamed rather than decoded whole.
    static constexpr float kStreamSeconds = 10.f;

    // True when a file is played by streaming: compressed audio, or a long WAV.
    static bool StreamsFile(const std::string& path);

    // Opens the audio device; on failure writes one line to stderr and stays silent.
    SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    ~SdlAudioDevice() override;

    bool Silent() const { return !m_Open; }

    ClipId LoadClip(const std::string& path) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

private:
    // The channel a voice id names while that voice is still the channel's latest; -1 else.
    int ChannelOf(VoiceId voice) const;

    struct Clip {
        Mix_Chunk* chunk = nullptr;  // an effect, decoded whole
        Mix_Music* music = nullptr;  // or a streamed sound
    };
    // The pseudo channel the streamed sound plays on, after the mixer's channels.
    static constexpr int kMusicChannel = kChannels;

    std::vector<Clip> m_Clips;  // clip id - 1
    std::array<uint32_t, kChannels + 1> m_Generations{};
    int m_Frequency = 0;
    int m_BytesPerSecond = 0;
    bool m_Open = false;
    bool m_SubsystemStarted = false;
    NullAudioDevice m_Silent;  // answers while there is no sound card
};

}  // namespace Engine
