#pragma once
// An audio player on a scene object, playing through the platform's audio device
// (World::GetPlatform()->Audio()); with no platform everything is silently skipped.
//
// Play() restarts the player's clip from the beginning (looping if `loop` is set); PlayOneShot
// plays another clip once, overlapping whatever the player is playing. Stop() silences both.
// Muting keeps sounds running at volume 0, so unmuting brings them back where they are.

#include <array>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

class AudioSource : public Component {
public:
    // One-shots tracked for Stop and volume changes; older ones beyond this keep playing to
    // their end untracked.
    static constexpr int kMaxTrackedOneShots = 8;

    const AudioClip* clip() const { return m_Clip; }
    // Takes effect at the next Play().
    void SetClip(const AudioClip* clip) { m_Clip = clip; }
    float volume() const { return m_Volume; }
    // 0..1; applies at once to everything this player is playing.
    void SetVolume(float volume);
    bool loop() const { return m_Loop; }
    // Takes effect at the next Play().
    void SetLoop(bool loop) { m_Loop = loop; }
    bool mute() const { return m_Mute; }
    void SetMute(bool mute);

    void Play();
    void Stop();
    // Plays `clip` once at volume × `volumeScale`. Null is ignored.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.f);
    // The clip started by Play() is still sounding (one-shots do not count).
    bool IsPlaying() const;

protected:
    void OnDestroy() override { Stop(); }

private:
    struct OneShot {
        VoiceId voice = 0;
        float scale = 1.f;
    };
    AudioDevice* Device() const;
    float EffectiveVolume(float scale) const;

    const AudioClip* m_Clip = nullptr;
    float m_Volume = 1.f;
    bool m_Loop = false;
    bool m_Mute = false;
    VoiceId m_Voice = 0;
    std::array<OneShot, kMaxTrackedOneShots> m_OneShots{};
    int m_NextOneShot = 0;
};

}  // namespace Engine
