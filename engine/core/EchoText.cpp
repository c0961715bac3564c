/*
 * Cuts the text to its limit and masks unprintable bytes, so the result is at most 63 bytes.
 */
#include "engine/core/EchoText.h"

namespace Engine {

std::string EchoText(std::string_view text) {
    const std::string_view head = text.substr(0, kMaxEchoedCharacters);
    std::string echoed;
    echoed.reserve(head.size() + 3);
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        echoed += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    if (text.size() > head.size())
        echoed += "...";
    return echoed;
}

}  // namespace Engine
