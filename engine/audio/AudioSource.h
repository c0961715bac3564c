#pragma once
// An audio player on a scene object. Play() restarts its clip from the beginning (looping if
// set); PlayOneShot overlaps a clip with whatever plays. With no platform, or a silent device,
// everything is quietly skipped.

#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

class AudioSource : public Component {
public:
    const AudioClip* clip() const { return m_Clip; }
    void SetClip(const AudioClip* clip) { m_Clip = clip; }
    float volume() const { return m_Volume; }
    void SetVolume(float volume);
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool mute() const { return m_Mute; }
    void SetMute(bool mute) { m_Mute = mute; }

    void Play();
    void Stop();
    // Plays `clip` once at volume × scale, overlapping other sounds of this player.
    void PlayOneShot(const AudioClip* clip, float volumeScale = 1.f);
    // The main voice (Play) is still sounding.
    bool IsPlaying() const;

protected:
    void OnDestroy() override { Stop(); }

private:
    AudioDevice* Device() const;

    const AudioClip* m_Clip = nullptr;
    float m_Volume = 1.f;
    bool m_Loop = false;
    bool m_Mute = false;
    VoiceId m_Voice = 0;
};

}  // namespace Engine
