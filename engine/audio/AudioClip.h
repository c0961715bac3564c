#pragma once
// A sound asset (Assets::Clip). The device-side clip is loaded on first use, once per audio
// device; game code holds const pointers.

#include <cstdint>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace Engine {

class AudioClip {
public:
    // `path` is relative to the resources folder.
    explicit AudioClip(std::string path) : m_Path(std::move(path)) {}

    const std::string& Path() const { return m_Path; }
    // The device's id for this clip, loading it on first use; 0 when it cannot be loaded.
    ClipId IdFor(AudioDevice& device) const;
    // Seconds; 0 when unknown.
    float Length(AudioDevice& device) const { return device.ClipLength(IdFor(device)); }

private:
    std::string m_Path;
    mutable uint64_t m_DeviceSerial = 0;
    mutable ClipId m_Id = 0;
};

}  // namespace Engine
