#include "engine/ui/Text.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<Text*>& Registry() {
    static std::vector<Text*> all;
    return all;
}
uint64_t g_NextCreationIndex = 0;
}  // namespace

Text::Text() : m_CreationIndex(g_NextCreationIndex++) {
    Registry().push_back(this);
}

Text::Text(std::string text, float fontSize) : Text() {
    m_Text = std::move(text);
    m_FontSize = fontSize;
}

Text::~Text() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Text*>& Text::All() {
    return Registry();
}

TextureId Text::TextureFor(RenderDevice& device, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (m_Device == &device && m_Texture != 0 && m_RenderedText == m_Text &&
        m_RenderedPixelSize == pixelSize) {
        return m_Texture;
    }
    const TextureId reuse = m_Device == &device ? m_Texture : 0;
    m_Device = &device;
    m_Texture = device.RenderText(m_Text, pixelSize, reuse);
    m_RenderedText = m_Text;
    m_RenderedPixelSize = pixelSize;
    return m_Texture;
}

void Text::OnDestroy() {
    if (m_Device != nullptr && m_Texture != 0)
        m_Device->FreeTexture(m_Texture);
    m_Texture = 0;
    m_Device = nullptr;
}

}  // namespace Engine
