#pragma once
// Sound output, as audio players ask the backend for it. Placeholder: extended by the audio
// module; the null device is silent.

namespace Engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
};

class NullAudioDevice : public AudioDevice {};

}  // namespace Engine
