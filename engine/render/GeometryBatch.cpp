#include "engine/render/GeometryBatch.h"

namespace Engine {

GeometryBatch::GeometryBatch() {
    m_Vertices.reserve(256);
    m_Indices.reserve(384);
}

void GeometryBatch::AddQuad(const Vec2 corners[4], Color color, Vec2 uv0, Vec2 uv1) {
    const int base = static_cast<int>(m_Vertices.size());
    m_Vertices.push_back({corners[0], color, {uv0.x, uv0.y}});
    m_Vertices.push_back({corners[1], color, {uv1.x, uv0.y}});
    m_Vertices.push_back({corners[2], color, {uv1.x, uv1.y}});
    m_Vertices.push_back({corners[3], color, {uv0.x, uv1.y}});
    for (int offset : {0, 1, 2, 0, 2, 3})
        m_Indices.push_back(base + offset);
}

void GeometryBatch::AddFan(const Vertex* vertices, int count) {
    if (count < 3)
        return;
    const int base = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + count);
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
    Clear();
}

void GeometryBatch::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
}

}  // namespace Engine
