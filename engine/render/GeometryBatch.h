#pragma once
// Collects triangles for one texture and hands them to the device in one DrawGeometry call.
// The buffers are kept between frames, so once they have grown a frame allocates nothing.

#include <vector>

#include "engine/render/RenderDevice.h"

namespace Engine {

class GeometryBatch {
public:
    GeometryBatch();

    // A quad from its four corners in render pixels, in order around it (top-left, top-right,
    // bottom-right, bottom-left as the texture sees them), with the texture's UV box
    // (u0, v0) .. (u1, v1) mapped the same way.
    void AddQuad(const Vec2 corners[4], Color color, Vec2 uv0 = {0.f, 0.f}, Vec2 uv1 = {1.f, 1.f});
    // A convex polygon as a triangle fan around its first point.
    void AddFan(const Vertex* vertices, int count);

    bool Empty() const { return m_Indices.empty(); }
    // Draws what was collected with `texture` (0: untextured) and empties the batch.
    void Flush(RenderDevice& device, TextureId texture);
    void Clear();

private:
    std::vector<Vertex> m_Vertices;
    std::vector<int> m_Indices;
};

}  // namespace Engine
