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

int StillPrefix::CommonWithPrevious(const DrawList& list, uint64_t contents) const {
    if (!m_HasPrevious || contents != m_PreviousContents)
        return 0;
    const std::vector<DrawList::Command>& commands = list.Commands();
    const size_t both = std::min(commands.size(), m_Previous.size());
    size_t common = 0;
    while (common < both && commands[common].prefixSignature == m_Previous[common])
        ++common;
    return static_cast<int>(common);
}

void StillPrefix::Remember(const DrawList& list, uint64_t contents, int common) {
    m_Previous.clear();
    for (const DrawList::Command& command : list.Commands())
        m_Previous.push_back(command.prefixSignature);
    m_PreviousContents = contents;
    m_PreviousCommon = common;
    m_HasPrevious = true;
}

StillPrefix::Decision StillPrefix::Next(const DrawList& list, int first, uint64_t contents) {
    const std::vector<DrawList::Command>& commands = list.Commands();
    const int count = static_cast<int>(commands.size());
    const int common = CommonWithPrevious(list, contents);
    // The same over the last three sent frames.
    const int settled = m_HasPrevious ? std::min(common, m_PreviousCommon) : 0;
    Remember(list, contents, common);

    const bool layerStarts =
        m_End > m_First && m_End <= count && first == m_First && contents == m_Contents &&
        commands[static_cast<size_t>(m_End - 1)].prefixSignature == m_Signature;
    if (layerStarts && settled <= m_End) {
        ++m_Reuses;
        return {m_End, false};
    }
    if (settled - first >= kMinimumCommands) {
        m_First = first;
        m_End = settled;
        m_Signature = commands[static_cast<size_t>(settled - 1)].prefixSignature;
        m_Contents = contents;
        ++m_Redraws;
        return {m_End, true};
    }
    if (!layerStarts)
        m_End = 0;
    return {0, false};
}

}  // namespace Engine
