/*
 * Measures how much of the frame's start matches the frames before it, then chooses between
 * copying the kept layer, drawing a new one and using none.
 */
#include "engine/render/StillPrefix.h"

#include <algorithm>

namespace Engine {

StillPrefix::StillPrefix() {
    m_Previous.reserve(256);
}

void StillPrefix::Forget() {
    m_End = 0;
    m_HasPrevious = false;
    m_PreviousCommon = 0;
}

int StillPrefix::CommonWithPrevious(const std::vector<uint64_t>& keys) const {
    if (!m_HasPrevious)
        return 0;
    const size_t both = std::min(keys.size(), m_Previous.size());
    size_t common = 0;
    while (common < both && keys[common] == m_Previous[common])
        ++common;
    return static_cast<int>(common);
}

StillPrefix::Decision StillPrefix::Next(const std::vector<uint64_t>& keys, int first) {
    const int count = static_cast<int>(keys.size());
    const int common = CommonWithPrevious(keys);
    // The same over the last three sent frames.
    const int settled = m_HasPrevious ? std::min(common, m_PreviousCommon) : 0;
    m_Previous.assign(keys.begin(), keys.end());
    m_PreviousCommon = common;
    m_HasPrevious = true;

    // A key covers every command up to its own, so comparing the layer's last key alone is enough
    // to show that the whole layer still matches.
    const bool layerStarts = m_End > m_First && m_End <= count && first == m_First &&
                             keys[static_cast<size_t>(m_End - 1)] == m_Key;
    // With first 0 and a layer ending at 5, a settled count of 5 or less reuses it, while 8 falls
    // through and redraws it to end at 8.
    if (layerStarts && settled <= m_End) {
        ++m_Reuses;
        return {m_End, false};
    }
    if (settled - first >= kMinimumCommands) {
        m_First = first;
        m_End = settled;
        m_Key = keys[static_cast<size_t>(settled - 1)];
        ++m_Redraws;
        return {m_End, true};
    }
    if (!layerStarts)
        m_End = 0;
    return {0, false};
}

}  // namespace Engine
