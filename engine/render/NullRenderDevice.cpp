/*
 * Stands in for a drawing backend by bookkeeping alone. Images and text take ids from one counter,
 * and each id's size goes into a map that GetTextureSize reads. The load log grows across frames,
 * while BeginFrame resets the draw records that DrawGeometry then fills, so a frame stays readable
 * until the next one begins.
 */
#include <algorithm>
#include <cstdio>

#include "engine/render/RenderDevice.h"

namespace Engine {

TextureId NullRenderDevice::LoadTexture(const std::string& path, int pixelWidth, int pixelHeight) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;  // as the real device: a missing file gives no texture
    std::fclose(file);
    ++m_TexturesLoaded;
    const TextureId id = m_NextId++;
    m_Sizes[id] = {std::max(1, pixelWidth), std::max(1, pixelHeight)};
    m_Paths[id] = path;
    m_Loads.push_back({path, pixelWidth, pixelHeight, FrameNumber()});
    return id;
}

TextureId NullRenderDevice::RequestTexture(const std::string& path, int pixelWidth,
                                           int pixelHeight) {
    const TextureId id = LoadTexture(path, pixelWidth, pixelHeight);
    // On success LoadTexture has just appended this request, so back() is it; after a failure
    // back() would be an earlier request, or none.
    if (id != 0)
        m_Loads.back().mayWait = true;
    return id;
}

TextureSize NullRenderDevice::GetTextureSize(TextureId texture) const {
    auto found = m_Sizes.find(texture);
    // Stored sizes are at least 1 by 1, so 0 by 0 means an unknown or freed id.
    return found == m_Sizes.end() ? TextureSize{} : found->second;
}

TextureId NullRenderDevice::RenderText(const std::string& utf8, int pixelSize, TextureId reuse) {
    // Freed before the empty check, so clearing a label still releases its old texture.
    if (reuse != 0)
        FreeTexture(reuse);
    if (utf8.empty())
        return 0;
    const TextureId id = m_NextId++;
    if (m_TextMeasure) {
        const TextureSize measured = m_TextMeasure(utf8, pixelSize);
        m_Sizes[id] = {std::max(1, measured.width), std::max(1, measured.height)};
        return id;
    }
    // Four ASCII letters at size 20 come to 44 by 24.
    const int width =
        static_cast<int>(0.55f * static_cast<float>(pixelSize) * static_cast<float>(utf8.size()));
    m_Sizes[id] = {std::max(1, width),
                   std::max(1, static_cast<int>(static_cast<float>(pixelSize) * 1.2f))};
    return id;
}

void NullRenderDevice::BeginFrame(Color clear) {
    m_Clear = clear;
    m_DrawCount = 0;
    m_List.Begin(clear, m_OutputSize);
}

void NullRenderDevice::DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount) {
    if (vertexCount <= 0)
        return;
    // The list still takes draws that the full fixed array below must drop.
    m_List.Add(texture, vertices, vertexCount, indices, indexCount, false);
    if (m_DrawCount >= kMaxRecordedDraws)
        return;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].position.x);
        maxX = std::max(maxX, vertices[i].position.x);
        minY = std::min(minY, vertices[i].position.y);
        maxY = std::max(maxY, vertices[i].position.y);
    }
    m_Draws[static_cast<size_t>(m_DrawCount++)] = {
        texture, {minX, minY, maxX - minX, maxY - minY}, vertices[0].color, vertexCount};
}

const std::string& NullRenderDevice::TexturePath(TextureId texture) const {
    // Static because a reference to it is returned.
    static const std::string none;
    auto found = m_Paths.find(texture);
    return found == m_Paths.end() ? none : found->second;
}

}  // namespace Engine
