#pragma once
// One frame's drawing as the render pass asked for it: the clear colour, then triangles by
// texture, each under a clip rectangle. A device records into it instead of drawing at once, so
// that it can
//   - merge consecutive draws of the same texture under the same clip into one call (the order
//     of what is drawn is kept, so the picture is the same);
//   - tell that a frame is the same picture as the one on screen: two lists with equal
//     Signature() and equal texture contents draw the same pixels, bit for bit, because the
//     signature covers every input the device draws from (clear colour, output size, every
//     vertex's position, colour and texture coordinates, every index, texture id, clip and
//     the per-draw flags). Texture contents are not in it: the device tracks those itself;
//   - tell where the picture starts: a draw of one upright quad over the whole output, all of
//     it at alpha 1, hides everything drawn before it (and the clear) once its texture is
//     opaque, so a device can send the frame from there;
//   - tell how much of the frame is the same as before: each command carries the signature of
//     the list up to its end, so a device can keep an unchanging first part drawn.
// Buffers are kept between frames, so recording allocates nothing once they have grown.

#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace Engine {

class DrawList {
public:
    struct Command {
        TextureId texture = 0;
        int firstVertex = 0;
        int vertexCount = 0;
        int firstIndex = 0;
        int indexCount = 0;
        bool clipped = false;
        Rect clip;  // render pixels, when clipped
        // Every vertex of every draw merged here has alpha 1: over an opaque texture (or with
        // no texture) nothing shows through and blending can be off.
        bool opaqueColours = true;
        // Every draw merged here is one quad that puts the texture's pixels 1:1 onto render
        // pixels once snapped to whole pixels (as the device judged when recording), so the
        // nearest filter loses nothing.
        bool oneToOne = false;
        // A draw merged here is one upright quad at alpha 1 that covers the whole output,
        // unclipped: drawn unblended with an opaque texture (or none), it hides everything
        // before this command.
        bool coversOutput = false;
        // The signature of everything recorded up to the end of this command (Begin's inputs
        // included): two frames whose commands i have equal prefix signatures draw their
        // commands 0..i the same.
        uint64_t prefixSignature = 0;
    };

    DrawList();

    // Starts a new frame; forgets the previous one. A quad that falls short of an edge of the
    // output by at most `coverSlack` still covers it (the device's half pixel: the pixels it
    // leaves out have their centres outside the output).
    void Begin(Color clear, Vec2 outputSize, float coverSlack = 0.f);
    // Null: no clip. Applies to the draws added after it.
    void SetClip(const Rect* rect);
    // Indices refer to `vertices` (0 .. vertexCount-1). `oneToOne` as for Command.
    void Add(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
             int indexCount, bool oneToOne);

    Color ClearColor() const { return m_Clear; }
    Vec2 OutputSize() const { return m_OutputSize; }
    const std::vector<Command>& Commands() const { return m_Commands; }
    const std::vector<Vertex>& Vertices() const { return m_Vertices; }
    // Each command's indices count from its own first vertex.
    const std::vector<int>& Indices() const { return m_Indices; }
    // Of everything recorded since Begin.
    uint64_t Signature() const { return m_Hash; }
    // Draw calls the render pass made since Begin, before merging.
    int DrawsAdded() const { return m_DrawsAdded; }
    // The commands with coversOutput set, in order (indices into Commands()).
    const std::vector<int>& CoveringCommands() const { return m_Covering; }

    // Whether `quad` (4 vertices in AddQuad order) is an upright rectangle that covers
    // `texturePixels` within less than a pixel once scaled by `pixelScale`, with the whole
    // texture mapped onto it unturned (flips allowed). A raster is made a whole number of pixels
    // wide, up to a pixel wider than the art's size on screen: the device draws such a quad at
    // the texture's own size on whole pixels, so its pixels land 1:1.
    static bool IsOneToOneQuad(const Vertex* quad, int vertexCount, TextureSize texturePixels,
                               float pixelScale);

    // Whether a draw of `vertices` (AddQuad order, `indices` as AddQuad gives them) is one
    // upright quad at alpha 1 that covers `output` (a rectangle from the origin), short of its
    // edges by at most `slack`.
    static bool CoversOutput(const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, Vec2 output, float slack = 0.f);

private:
    void Mix(uint64_t word);
    void MixFloat(float value);

    std::vector<Command> m_Commands;
    std::vector<Vertex> m_Vertices;
    std::vector<int> m_Indices;
    std::vector<int> m_Covering;
    Color m_Clear;
    Vec2 m_OutputSize;
    float m_CoverSlack = 0.f;
    bool m_Clipped = false;
    Rect m_Clip;
    uint64_t m_Hash = 0;
    int m_DrawsAdded = 0;
};

}  // namespace Engine
