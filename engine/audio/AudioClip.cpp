/*
 * Caches the clip's id per device serial; a failed load's 0 is cached too, not retried.
 */
#include "engine/audio/AudioClip.h"

#include "engine/platform/Resources.h"

namespace Engine {

ClipId AudioClip::IdFor(AudioDevice& device) const {
    if (m_DeviceSerial != device.Serial()) {
        m_DeviceSerial = device.Serial();
        m_Id = device.LoadClip(Resources::Path(m_Path));
    }
    return m_Id;
}

}  // namespace Engine
