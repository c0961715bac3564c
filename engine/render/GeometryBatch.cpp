/*
 * Gathers quads and fans into one indexed triangle list, with indices counted from the start of
 * the batch, until Flush passes it to the device and empties it. The texture is named only at
 * Flush, so everything added since the last one is drawn with the same texture.
 */
#include "engine/render/GeometryBatch.h"

namespace Engine {

GeometryBatch::GeometryBatch() {
    m_Vertices.reserve(256);
    m_Indices.reserve(384);
}

void GeometryBatch::AddQuad(const Vec2 corners[4], Color color, Vec2 uv0, Vec2 uv1) {
    const size_t base = m_Vertices.size();
    m_Vertices.resize(base + 4);
    // Taken after the resize, which may move the storage.
    Vertex* vertex = &m_Vertices[base];
    vertex[0] = {corners[0], color, {uv0.x, uv0.y}};
    vertex[1] = {corners[1], color, {uv1.x, uv0.y}};
    vertex[2] = {corners[2], color, {uv1.x, uv1.y}};
    vertex[3] = {corners[3], color, {uv0.x, uv1.y}};
    const size_t at = m_Indices.size();
    m_Indices.resize(at + 6);
    const int first = static_cast<int>(base);
    int* index = &m_Indices[at];
    index[0] = first;
    index[1] = first + 1;
    index[2] = first + 2;
    index[3] = first;
    index[4] = first + 2;
    index[5] = first + 3;
}

void GeometryBatch::AddFan(const Vertex* vertices, int count) {
    if (count < 3)
        return;
    const int base = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + count);
    // Five points give the triangles 0,1,2 then 0,2,3 then 0,3,4: always count - 2 of them.
    for (int i = 1; i + 1 < count; ++i) {
        m_Indices.push_back(base);
        m_Indices.push_back(base + i);
        m_Indices.push_back(base + i + 1);
    }
}

void GeometryBatch::Flush(RenderDevice& device, TextureId texture) {
    if (!m_Indices.empty()) {
        device.DrawGeometry(texture, m_Vertices.data(), static_cast<int>(m_Vertices.size()),
                            m_Indices.data(), static_cast<int>(m_Indices.size()));
    }
    // Clearing keeps the vectors' capacity for the next use.
    Clear();
}

void GeometryBatch::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
}

}  // namespace Engine
