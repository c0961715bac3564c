#pragma once
// Sound through SDL_mixer: each voice is a mixer channel. A voice id carries the channel and
// how many sounds that channel had started, so an id kept after its sound ended never stops or
// changes the next sound on the channel. Without a sound card the device stays silent and
// answers as the null device does.

#include <SDL_mixer.h>

#include <array>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 24;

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

    std::vector<Mix_Chunk*> m_Clips;  // clip id - 1
    std::array<uint32_t, kChannels> m_Generations{};
    int m_Frequency = 0;
    int m_BytesPerSecond = 0;
    bool m_Open = false;
    bool m_SubsystemStarted = false;
    NullAudioDevice m_Silent;  // answers while there is no sound card
};

}  // namespace Engine
