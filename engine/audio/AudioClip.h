#pragma once
// A sound asset. The device-side clip is loaded on first play, per audio device.

#include <string>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class AudioClip {
public:
    explicit AudioClip(std::string path) : m_Path(std::move(path)) {}
    const std::string& Path() const { return m_Path; }  // resource-relative
    // The device's id for this clip, loading it on first use; 0 when it cannot be loaded.
    ClipId IdFor(AudioDevice& device) const;
    float Length(AudioDevice& device) const { return device.ClipLength(IdFor(device)); }

private:
    std::string m_Path;
    mutable AudioDevice* m_Device = nullptr;
    mutable ClipId m_Id = 0;
};

}  // namespace Engine
