// The draw list a window device records a frame into: equal frames have equal signatures and any
// change to what is drawn changes it; consecutive draws of one texture merge without changing
// what is drawn; the 1:1 test that picks the nearest filter.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/DrawList.h"

using namespace Engine;

namespace {

// Records small frames into a DrawList and checks its signature, its merged commands and its two
// geometry tests. A frame goes in as Begin, then Add calls with SetClip between them, and the
// results are read back through Signature, Commands and CoveringCommands. IsOneToOneQuad and
// CoversOutput are static and are tried on quads directly. These six indices split a quad into two
// triangles along the diagonal from corner 0 to corner 2, so they fit only corners listed in order
// around the edge.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

struct Quad {
    Vertex v[4];
};

// An upright quad at (x, y) of w x h render pixels with the whole texture on it.
Quad MakeQuad(float x, float y, float w, float h, Color color = Color::White()) {
    // The corners run top left, top right, bottom right, bottom left, with y growing downwards.
    // The index list and the tests that edit single corners depend on this order.
    return {{{{x, y}, color, {0.f, 0.f}},
             {{x + w, y}, color, {1.f, 0.f}},
             {{x + w, y + h}, color, {1.f, 1.f}},
             {{x, y + h}, color, {0.f, 1.f}}}};
}

// A small frame: background, two cells of texture 2 under a clip, a label of texture 3.
struct Frame {
    Color clear{0.1f, 0.1f, 0.3f, 1.f};
    Quad background = MakeQuad(0.f, 0.f, 720.f, 1280.f);
    Quad cellA = MakeQuad(100.f, 200.f, 64.f, 64.f);
    // Cell A ends at x = 164, so the two cells don't overlap. Swapping them changes the order of
    // the draws but not one pixel of the result, and the signature must differ even so.
    Quad cellB = MakeQuad(170.f, 200.f, 64.f, 64.f);
    Quad label = MakeQuad(300.f, 40.f, 120.f, 30.f, {1.f, 1.f, 1.f, 0.5f});
    Rect clip{50.f, 150.f, 400.f, 400.f};
    bool swapCells = false;

    // Begin starts the list afresh, which lets one list record many frames. A clip holds for the
    // Add calls after it until SetClip(nullptr). The last argument of Add is the one-to-one flag
    // that later shows up in the command.
    uint64_t Record(DrawList& list) const {
        list.Begin(clear, {720.f, 1280.f});
        list.Add(1, background.v, 4, kQuad, 6, true);
        list.SetClip(&clip);
        list.Add(2, (swapCells ? cellB : cellA).v, 4, kQuad, 6, false);
        list.Add(2, (swapCells ? cellA : cellB).v, 4, kQuad, 6, false);
        list.SetClip(nullptr);
        list.Add(3, label.v, 4, kQuad, 6, false);
        return list.Signature();
    }
};

}  // namespace

TEST(DrawList, AnyChangeToWhatIsDrawnChangesTheSignatureAndNothingElseDoes) {
    DrawList list;
    const uint64_t base = Frame{}.Record(list);
    // Recording into a used list must give the same value, so nothing of the previous frame may
    // leak into the signature.
    EXPECT_EQ(Frame{}.Record(list), base) << "the same frame again";
    DrawList other;
    EXPECT_EQ(Frame{}.Record(other), base) << "another list, the same frame";

    const std::vector<std::pair<const char*, std::function<void(Frame&)>>> changes = {
        {"a cell moved a hundredth of a pixel", [](Frame& f) { f.cellA.v[0].position.x += 0.01f; }},
        {"a cell's alpha", [](Frame& f) { f.cellB.v[2].color.a = 0.99f; }},
        {"the label's texture coordinates", [](Frame& f) { f.label.v[1].uv.x = 0.5f; }},
        {"the clear colour", [](Frame& f) { f.clear.g = 0.11f; }},
        {"the clip", [](Frame& f) { f.clip.height = 401.f; }},
        {"two cells drawn in the other order", [](Frame& f) { f.swapCells = true; }},
    };
    for (const auto& [what, change] : changes) {
        // A new frame for each change keeps the changes from adding up, so each one has to alter
        // the signature alone.
        Frame frame;
        change(frame);
        EXPECT_NE(frame.Record(list), base) << what;
    }
    // No draw is added here, so the difference from a list that was never begun comes from Begin
    // itself.
    list.Begin({0.1f, 0.1f, 0.3f, 1.f}, {720.f, 1281.f});
    EXPECT_NE(list.Signature(), DrawList().Signature()) << "Begin alone covers the output size";
}

TEST(DrawList, ConsecutiveDrawsOfOneTextureUnderOneClipMergeIntoOneCommand) {
    DrawList list;
    // The frame is a temporary and is gone after this line. The checks below therefore need the
    // list to hold its own copies of the vertices and the clip.
    Frame{}.Record(list);
    // This counts the Add calls, before merging: background, two cells and label.
    EXPECT_EQ(list.DrawsAdded(), 4);
    const std::vector<DrawList::Command>& commands = list.Commands();
    ASSERT_EQ(commands.size(), 3u) << "the two cells go as one";
    EXPECT_EQ(commands[1].texture, 2u);
    EXPECT_TRUE(commands[1].clipped);
    EXPECT_EQ(commands[1].clip, (Rect{50.f, 150.f, 400.f, 400.f}));
    EXPECT_FALSE(commands[2].clipped) << "the clip ends where it was cleared";
    // Two quads of 4 vertices and 6 indices each. These are assertions because the reads below
    // would run past the data if the merge had failed.
    ASSERT_EQ(commands[1].vertexCount, 8);
    ASSERT_EQ(commands[1].indexCount, 12);
    // The second cell's indices count from the merged command's first vertex.
    const int* indices = list.Indices().data() + commands[1].firstIndex;
    // The second quad's indices are shifted by the 4 vertices before it, so 0, 1, 2, 0, 2, 3
    // becomes 4, 5, 6, 4, 6, 7. Whoever draws the command must still add firstVertex.
    EXPECT_EQ(std::vector<int>(indices, indices + 12),
              (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const Vertex& secondCellCorner =
        list.Vertices()[static_cast<size_t>(commands[1].firstVertex + 4)];
    EXPECT_EQ(secondCellCorner.position, (Vec2{170.f, 200.f}));

    EXPECT_TRUE(commands[0].opaqueColours && commands[0].oneToOne);
    EXPECT_FALSE(commands[1].oneToOne);
    EXPECT_FALSE(commands[2].opaqueColours) << "the label is drawn at half alpha";

    // The same texture under another clip, or with another texture between, does not merge.
    list.Begin(Color::Black(), {720.f, 1280.f});
    const Quad quad = MakeQuad(0.f, 0.f, 10.f, 10.f);
    const Rect clip{0.f, 0.f, 5.f, 5.f};
    list.Add(2, quad.v, 4, kQuad, 6, false);
    list.SetClip(&clip);
    list.Add(2, quad.v, 4, kQuad, 6, false);
    list.Add(4, quad.v, 4, kQuad, 6, false);
    list.Add(2, quad.v, 4, kQuad, 6, false);
    // The last draw has the same texture and clip as the second, but joining them would move it
    // ahead of texture 4 and change what ends up on top.
    EXPECT_EQ(list.Commands().size(), 4u);
}

TEST(DrawList, OneToOneMeansAnUprightQuadCoveringTheTexturesPixelsWithAllOfIt) {
    // Width and height differ so that a mix-up of the two axes can't pass unnoticed.
    const TextureSize texture{64, 32};
    struct Case {
        const char* what;
        Quad quad;
        // Window pixels per render pixel: 128 x 0.5 = 64 matches the texture, 64 x 0.8 = 51.2 does
        // not.
        float pixelScale;
        bool oneToOne;
    };
    Quad flipped = MakeQuad(10.f, 10.f, 64.f, 32.f);
    // Mirrors the image left to right. Each texel still lands on one pixel, so this counts as one
    // to one.
    std::swap(flipped.v[0].uv, flipped.v[1].uv);
    std::swap(flipped.v[3].uv, flipped.v[2].uv);
    Quad turned = MakeQuad(10.f, 10.f, 64.f, 32.f);
    turned.v[1].position.y += 1.f;
    Quad part = MakeQuad(10.f, 10.f, 64.f, 32.f);
    // The left half of the texture is stretched over all 64 pixels, although the quad itself has
    // the right size.
    part.v[1].uv.x = part.v[2].uv.x = 0.5f;
    Quad transposed = MakeQuad(10.f, 10.f, 64.f, 32.f);
    // Corner 1 now has (0, 1) and corner 3 has (1, 0), so the texture's 64-pixel side runs down
    // the quad's 32-pixel side.
    std::swap(transposed.v[1].uv, transposed.v[3].uv);
    // The tolerance is uneven. A quad may fall short by almost a pixel, as 63.18 x 31.1 does for a
    // raster of 64 x 32, yet one that is a whole pixel too wide is refused.
    const std::vector<Case> cases = {
        {"exact size at a fraction of a pixel", MakeQuad(10.25f, 3.5f, 64.f, 32.f), 1.f, true},
        {"within half a pixel", MakeQuad(0.f, 0.f, 64.4f, 31.6f), 1.f, true},
        {"a raster rounded up from under a pixel less", MakeQuad(58.41f, 0.f, 63.18f, 31.1f), 1.f,
         true},
        {"a pixel too wide", MakeQuad(0.f, 0.f, 65.f, 32.f), 1.f, false},
        {"half size on a window at half scale", MakeQuad(0.f, 0.f, 128.f, 64.f), 0.5f, true},
        {"exact in render pixels but the window scales", MakeQuad(0.f, 0.f, 64.f, 32.f), 0.8f,
         false},
        {"flipped", flipped, 1.f, true},
        {"turned a little", turned, 1.f, false},
        {"part of the texture", part, 1.f, false},
        {"turned a quarter through its coordinates", transposed, 1.f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawList::IsOneToOneQuad(c.quad.v, 4, texture, c.pixelScale), c.oneToOne)
            << c.what;
    EXPECT_FALSE(DrawList::IsOneToOneQuad(MakeQuad(0, 0, 64, 32).v, 3, texture, 1.f))
        << "not a quad";
}

TEST(DrawList, OnlyOneUprightUnclippedOpaqueQuadOverTheWholeOutputCoversIt) {
    const Vec2 output{720.f, 1280.f};
    // Ten pixels larger on each side, so it still covers the output after one corner drops by a
    // pixel. It is refused for not being upright, not for leaving a gap.
    Quad turned = MakeQuad(-10.f, -10.f, 740.f, 1300.f);
    turned.v[1].position.y += 1.f;
    Quad mirrored = MakeQuad(-10.f, -10.f, 740.f, 1300.f);
    // Swapping positions reverses the winding of both triangles, which must not matter for
    // covering.
    std::swap(mirrored.v[0].position, mirrored.v[1].position);
    std::swap(mirrored.v[3].position, mirrored.v[2].position);
    struct Case {
        const char* what;
        Quad quad;
        bool covers;
    };
    const std::vector<Case> cases = {
        {"exactly the output", MakeQuad(0.f, 0.f, 720.f, 1280.f), true},
        {"larger, cropped by the edges", MakeQuad(0.f, -140.f, 720.f, 1560.f), true},
        {"drawn mirrored", mirrored, true},
        {"a hair short at the bottom", MakeQuad(0.f, 0.f, 720.f, 1279.9f), false},
        {"one corner at alpha 0.99",
         [] {
             Quad q = MakeQuad(0.f, 0.f, 720.f, 1280.f);
             // One corner below full alpha is enough, since the blend across the quad would let
             // what lies beneath show through.
             q.v[2].color.a = 0.99f;
             return q;
         }(),
         false},
        {"turned a little", turned, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawList::CoversOutput(c.quad.v, 4, kQuad, 6, output), c.covers) << c.what;
        DrawList list;
        list.Begin(Color::Black(), output);
        const Quad cell = MakeQuad(10.f, 10.f, 64.f, 64.f);
        list.Add(2, cell.v, 4, kQuad, 6, false);
        // The quad sits between two cells of another texture, so it can't merge with them and
        // stays command 1, the index expected below.
        list.Add(1, c.quad.v, 4, kQuad, 6, false);
        list.Add(2, cell.v, 4, kQuad, 6, false);
        EXPECT_EQ(list.CoveringCommands(), c.covers ? std::vector<int>{1} : std::vector<int>{})
            << c.what;
    }

    const Quad shortOfTheBottom = MakeQuad(0.f, 0.f, 720.f, 1279.9f);
    // The gap at the bottom is 0.1 pixel: a slack of 0.2 accepts it and 0.05 does not.
    EXPECT_TRUE(DrawList::CoversOutput(shortOfTheBottom.v, 4, kQuad, 6, output, 0.2f))
        << "short by less than the slack";
    EXPECT_FALSE(DrawList::CoversOutput(shortOfTheBottom.v, 4, kQuad, 6, output, 0.05f));

    DrawList list;
    list.Begin(Color::Black(), output);
    const Quad whole = MakeQuad(0.f, 0.f, 720.f, 1280.f);
    const Rect clip{0.f, 0.f, 720.f, 640.f};
    list.SetClip(&clip);
    list.Add(1, whole.v, 4, kQuad, 6, false);
    EXPECT_TRUE(list.CoveringCommands().empty()) << "under a clip";
    // The second triangle repeats the first with its corners in another order. The four vertices
    // still span the output, so a check of their bounds alone would be fooled.
    const int fan[6] = {0, 1, 2, 0, 2, 1};
    list.SetClip(nullptr);
    list.Add(1, whole.v, 4, fan, 6, false);
    EXPECT_TRUE(list.CoveringCommands().empty()) << "two triangles that leave half of it";
}
