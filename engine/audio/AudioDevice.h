#pragma once
// Sound output, as audio players ask the backend for it. The SDL backend plays through
// SDL_mixer; the null device is silent but records what was played, for tests.

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

using ClipId = uint32_t;   // 0: none
using VoiceId = uint64_t;  // 0: none; a stale id never touches another sound

class AudioDevice {
public:
    AudioDevice() : m_Serial(NextSerial()) {}
    virtual ~AudioDevice() = default;

    // Unique for the process's lifetime; clip caches compare it rather than the address, which a
    // later device may reuse.
    uint64_t Serial() const { return m_Serial; }

    // Loads a sound file (WAV). Returns 0 when it cannot be read.
    virtual ClipId LoadClip(const std::string& path) = 0;
    // Length in seconds, 0 when unknown.
    virtual float ClipLength(ClipId clip) const = 0;
    // Starts the clip; `loop` repeats it until stopped. Returns 0 when nothing plays (silent
    // device, no free channel, no clip).
    virtual VoiceId Play(ClipId clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    uint64_t m_Serial;
};

// Silent. Records every Play so tests can assert which clip played; looped voices count as
// playing until stopped, others as finished at once.
class NullAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        ClipId clip = 0;
        float volume = 1.f;
        bool loop = false;
    };

    ClipId LoadClip(const std::string& path) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override { m_LoopingVoices.erase(voice); }
    bool IsPlaying(VoiceId voice) const override { return m_LoopingVoices.count(voice) != 0; }
    void SetVolume(VoiceId, float) override {}

    // The newest plays (up to kMaxRecordedPlays), oldest first.
    static constexpr size_t kMaxRecordedPlays = 16384;
    const std::vector<PlayRecord>& Plays() const { return m_Plays; }
    void ClearPlays() { m_Plays.clear(); }
    // The file names ("click.wav") of the clips played so far, oldest first, and clears them.
    std::vector<std::string> TakePlayedFiles();
    const std::string& ClipPath(ClipId clip) const;

private:
    ClipId m_NextClip = 1;
    VoiceId m_NextVoice = 1;
    std::unordered_map<ClipId, std::string> m_Paths;
    std::unordered_map<ClipId, float> m_Lengths;
    std::unordered_map<VoiceId, ClipId> m_LoopingVoices;
    std::vector<PlayRecord> m_Plays;
};

// Length in seconds of a PCM WAV file from its header; 0 when the file is not a readable WAV.
float ReadWavLength(const std::string& path);

}  // namespace Engine
