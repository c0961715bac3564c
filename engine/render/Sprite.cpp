#include "engine/render/Sprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/platform/Resources.h"

namespace Engine {

namespace {

bool ReadPngSize(std::ifstream& file, Vec2& size) {
    unsigned char header[24];
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(header), 24))
        return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0)
        return false;
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(header[at]) << 24) |
               (static_cast<uint32_t>(header[at + 1]) << 16) |
               (static_cast<uint32_t>(header[at + 2]) << 8) | header[at + 3];
    };
    size = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return size.x > 0 && size.y > 0;
}

float Attribute(const std::string& tag, const char* name) {
    const std::regex pattern(std::string("\\b") + name + "\\s*=\\s*\"\\s*([0-9.]+)");
    std::smatch match;
    if (!std::regex_search(tag, match, pattern))
        return 0.f;
    return std::strtof(match[1].str().c_str(), nullptr);
}

bool ReadSvgSize(std::ifstream& file, Vec2& size) {
    file.seekg(0);
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(file.gcount()));
    const size_t start = head.find("<svg");
    if (start == std::string::npos)
        return false;
    const size_t end = head.find('>', start);
    const std::string tag =
        head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size = {Attribute(tag, "width"), Attribute(tag, "height")};
    if (size.x > 0 && size.y > 0)
        return true;
    std::smatch match;
    if (std::regex_search(
            tag, match,
            std::regex(
                "viewBox\\s*=\\s*\"\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)"))) {
        size = {std::strtof(match[1].str().c_str(), nullptr),
                std::strtof(match[2].str().c_str(), nullptr)};
    }
    return size.x > 0 && size.y > 0;
}

}  // namespace

bool ReadImagePixelSize(const std::string& absolutePath, Vec2& size) {
    std::ifstream file(absolutePath, std::ios::binary);
    if (!file)
        return false;
    if (ReadPngSize(file, size))
        return true;
    file.clear();
    return ReadSvgSize(file, size);
}

TextureId Sprite::TextureFor(RenderDevice& device, float wantedWidth) const {
    if (m_Failed && m_Device == &device)
        return 0;
    // Raster in steps of a power of two of the nominal size, so small wobbles of scale (a pulse,
    // a tween) never re-rasterise every frame.
    float scale = 1.f;
    while (m_PixelSize.x * scale < wantedWidth && scale < 8.f)
        scale *= 2.f;
    while (m_PixelSize.x * scale > wantedWidth * 4.f && scale > 0.125f)
        scale *= 0.5f;
    const float width = m_PixelSize.x * scale;
    if (m_Device == &device && m_Texture != 0 && m_TextureWidth >= width)
        return m_Texture;
    if (m_Device == &device && m_Texture != 0)
        device.FreeTexture(m_Texture);
    m_Device = &device;
    m_TextureWidth = width;
    m_Texture = device.LoadTexture(Resources::Path(m_Path), static_cast<int>(std::lround(width)),
                                   static_cast<int>(std::lround(m_PixelSize.y * scale)));
    if (m_Texture == 0) {
        m_Failed = true;
        std::fprintf(stderr, "w cannot load image %s\n", m_Path.c_str());
    }
    return m_Texture;
}

}  // namespace Engine
