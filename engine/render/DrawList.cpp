/*
 * Records a frame's triangles into shared vertex and index arrays while folding each input into a
 * running hash. Begin has to come first in a frame, since it empties the arrays and reseeds the
 * hash; SetClip then sets state that later Add calls read. Add hashes the draw, extends the last
 * command or opens a new one, and stores the hash so far in it. The two static tests work from
 * their arguments alone.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {
constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
constexpr size_t kInitialVertices = 4096;
constexpr size_t kInitialCommands = 256;
}  // namespace

DrawList::DrawList() {
    m_Vertices.reserve(kInitialVertices);
    // A quad has 4 vertices and 6 indices, hence one and a half indices per vertex: 6144 for 4096.
    m_Indices.reserve(kInitialVertices * 3 / 2);
    m_Commands.reserve(kInitialCommands);
    m_Covering.reserve(kInitialCommands);
}

void DrawList::Mix(uint64_t word) {
    // A multiply-xorshift step: every input bit reaches every output bit, and the order of the
    // words matters, so a reordered frame has another signature.
    m_Hash ^= word + kSeed + (m_Hash << 6) + (m_Hash >> 2);
    m_Hash *= 0xFF51AFD7ED558CCDull;
    m_Hash ^= m_Hash >> 33;
}

void DrawList::MixFloat(float value) {
    // Hashes the bit pattern, so 0 and -0 differ: an equal picture may then count as changed,
    // which costs only a redraw.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Mix(bits);
}

void DrawList::Begin(Color clear, Vec2 outputSize, float coverSlack) {
    m_Commands.clear();
    m_Vertices.clear();
    m_Indices.clear();
    m_Covering.clear();
    m_Clear = clear;
    m_OutputSize = outputSize;
    m_CoverSlack = coverSlack;
    m_Clipped = false;
    m_DrawsAdded = 0;
    m_Hash = kSeed;
    MixFloat(clear.r);
    MixFloat(clear.g);
    MixFloat(clear.b);
    MixFloat(clear.a);
    MixFloat(outputSize.x);
    MixFloat(outputSize.y);
}

void DrawList::SetClip(const Rect* rect) {
    // With a null `rect` the old m_Clip stays behind, so it means something only while m_Clipped
    // is set.
    m_Clipped = rect != nullptr;
    if (rect != nullptr)
        m_Clip = *rect;
}

void DrawList::Add(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount, bool oneToOne) {
    // An empty draw leaves the signature and the draw count untouched.
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    ++m_DrawsAdded;
    bool opaque = true;
    for (int i = 0; i < vertexCount; ++i)
        opaque = opaque && vertices[i].color.a >= 1.f;

    Mix(texture);
    Mix(static_cast<uint64_t>(m_Clipped) | static_cast<uint64_t>(oneToOne) << 1);
    if (m_Clipped) {
        MixFloat(m_Clip.x);
        MixFloat(m_Clip.y);
        MixFloat(m_Clip.width);
        MixFloat(m_Clip.height);
    }
    // Hashing the counts fixes where the vertices end and the indices begin in the stream of
    // words.
    Mix(static_cast<uint64_t>(vertexCount) << 32 | static_cast<uint32_t>(indexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        MixFloat(v.position.x);
        MixFloat(v.position.y);
        MixFloat(v.color.r);
        MixFloat(v.color.g);
        MixFloat(v.color.b);
        MixFloat(v.color.a);
        MixFloat(v.uv.x);
        MixFloat(v.uv.y);
    }
    for (int i = 0; i < indexCount; ++i)
        Mix(static_cast<uint32_t>(indices[i]));

    // Only the last command can be extended, so textures A, B, A give three commands and the
    // drawing order holds. `oneToOne` is not compared: a mixed command merges and loses the flag
    // below.
    const bool merges = !m_Commands.empty() && m_Commands.back().texture == texture &&
                        m_Commands.back().clipped == m_Clipped &&
                        (!m_Clipped || m_Commands.back().clip == m_Clip);
    if (!merges) {
        Command command;
        command.texture = texture;
        command.firstVertex = static_cast<int>(m_Vertices.size());
        command.firstIndex = static_cast<int>(m_Indices.size());
        command.clipped = m_Clipped;
        command.clip = m_Clip;
        // Starts from this draw's own flag, because the default false would never survive the &&
        // below.
        command.oneToOne = oneToOne;
        m_Commands.push_back(command);
    }
    Command& command = m_Commands.back();
    // Read before the count grows: a second quad merged after one of 4 vertices gets base 4, so
    // its indices 0, 1, 2, 0, 2, 3 are stored as 4, 5, 6, 4, 6, 7.
    const int base = command.vertexCount;
    command.vertexCount += vertexCount;
    command.indexCount += indexCount;
    command.opaqueColours = command.opaqueColours && opaque;
    command.oneToOne = command.oneToOne && oneToOne;
    // Once the flag is set the test is skipped, so a command enters m_Covering at most once.
    if (!m_Clipped && !command.coversOutput &&
        CoversOutput(vertices, vertexCount, indices, indexCount, m_OutputSize, m_CoverSlack)) {
        command.coversOutput = true;
        m_Covering.push_back(static_cast<int>(m_Commands.size()) - 1);
    }
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        m_Indices.push_back(base + indices[i]);
    // Overwritten by each merged draw, so it ends up covering the whole command.
    command.prefixSignature = m_Hash;
}

bool DrawList::CoversOutput(const Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount, Vec2 output, float slack) {
    constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    // The counts are checked first, so six indices exist before std::equal reads them.
    if (vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuadIndices))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (vertices[i].color.a < 1.f)
            return false;
    }
    const Vec2 topLeft = vertices[0].position, topRight = vertices[1].position;
    const Vec2 bottomRight = vertices[2].position, bottomLeft = vertices[3].position;
    if (topLeft.y != topRight.y || bottomLeft.y != bottomRight.y || topLeft.x != bottomLeft.x ||
        topRight.x != bottomRight.x) {
        return false;
    }
    // Min and max let a mirrored quad pass too.
    const float left = std::min(topLeft.x, topRight.x), right = std::max(topLeft.x, topRight.x);
    const float top = std::min(topLeft.y, bottomLeft.y), bottom = std::max(topLeft.y, bottomLeft.y);
    // With an output 800 wide and a slack of 0.5, a quad from 0.5 to 799.5 still covers it
    // sideways.
    return left <= slack && top <= slack && right >= output.x - slack && bottom >= output.y - slack;
}

bool DrawList::IsOneToOneQuad(const Vertex* quad, int vertexCount, TextureSize texturePixels,
                              float pixelScale) {
    if (vertexCount != 4 || texturePixels.width <= 0 || texturePixels.height <= 0)
        return false;
    // Upright: the top edge is horizontal and the left edge vertical.
    const Vec2 topLeft = quad[0].position, topRight = quad[1].position;
    const Vec2 bottomRight = quad[2].position, bottomLeft = quad[3].position;
    if (topLeft.y != topRight.y || bottomLeft.y != bottomRight.y || topLeft.x != bottomLeft.x ||
        topRight.x != bottomRight.x) {
        return false;
    }
    // The whole texture, corner to corner, in the order AddQuad gives (a flip swaps ends).
    const auto unit = [](float u) { return u == 0.f || u == 1.f; };
    for (int i = 0; i < 4; ++i) {
        if (!unit(quad[i].uv.x) || !unit(quad[i].uv.y))
            return false;
    }
    // On a quad turned by 90 degrees the two top corners share one u, which is refused here.
    if (quad[0].uv.x == quad[1].uv.x || quad[0].uv.y == quad[3].uv.y)
        return false;
    // For a texture 101 wide at scale 2, a quad 50.2 wide gives 100.4 and passes; one 50 wide
    // gives 100, a full pixel off, and fails.
    const float width = std::fabs(topRight.x - topLeft.x) * pixelScale;
    const float height = std::fabs(bottomLeft.y - topLeft.y) * pixelScale;
    return std::fabs(width - static_cast<float>(texturePixels.width)) < 1.f &&
           std::fabs(height - static_cast<float>(texturePixels.height)) < 1.f;
}

}  // namespace Engine
