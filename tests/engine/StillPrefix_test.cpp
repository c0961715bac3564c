// Which first part of a frame may come from a layer drawn earlier: only a part that stayed the
// same over three sent frames is drawn into the layer, the layer is copied while the frame still
// starts with it, a change inside it or of the pixels of a texture it draws stops it at once (new
// pixels of a texture drawn on top do not), and it grows when more of the frame has settled.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/StillPrefix.h"

using namespace Engine;

namespace {

constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// One command per key (each its own texture, so none merge): a square whose colour is the key.
// The first command's texture has pixels stamped `under`, the last one's `top`.
std::vector<uint64_t> Record(DrawList& list, const std::vector<int>& keys, uint64_t under = 1,
                             uint64_t top = 1) {
    list.Begin({0.f, 0.f, 0.f, 1.f}, {100.f, 100.f});
    for (size_t i = 0; i < keys.size(); ++i) {
        const Color c{static_cast<float>(keys[i]) / 255.f, 0.f, 0.f, 1.f};
        const Vertex quad[4] = {{{0.f, 0.f}, c, {0.f, 0.f}},
                                {{10.f, 0.f}, c, {1.f, 0.f}},
                                {{10.f, 10.f}, c, {1.f, 1.f}},
                                {{0.f, 10.f}, c, {0.f, 1.f}}};
        list.Add(static_cast<TextureId>(i + 1), quad, 4, kQuad, 6, false);
    }
    std::vector<uint64_t> prefixKeys;
    StillPrefix::PrefixKeys(
        list,
        [&](TextureId texture) -> uint64_t {
            return texture == 1 ? under : texture == keys.size() ? top : 0;
        },
        prefixKeys);
    return prefixKeys;
}

struct Step {
    std::vector<int> keys;
    int first = 0;       // the first command drawn (after a cover)
    uint64_t under = 1;  // the stamp of the first command's texture pixels
    int end;             // what Next must answer
    bool redraw;
    uint64_t top = 1;  // the stamp of the last command's texture pixels
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

}  // namespace

TEST(StillPrefix, KeepsTheFirstPartThatStayedTheSameOverThreeFrames) {
    const Case cases[] = {
        {"only the top changes",
         {{{1, 2, 3, 4, 10}, 0, 1, 0, false},
          {{1, 2, 3, 4, 11}, 0, 1, 0, false},
          {{1, 2, 3, 4, 12}, 0, 1, 4, true},
          {{1, 2, 3, 4, 13}, 0, 1, 4, false},
          {{1, 2, 3, 4}, 0, 1, 4, false}}},
        {"a change inside the layer stops it at once; it grows back once the rest settles",
         {{{1, 2, 3, 4, 10}, 0, 1, 0, false},
          {{1, 2, 3, 4, 11}, 0, 1, 0, false},
          {{1, 2, 3, 4, 12}, 0, 1, 4, true},
          {{1, 2, 9, 4, 13}, 0, 1, 2, true},
          {{1, 2, 9, 4, 14}, 0, 1, 2, false},
          {{1, 2, 9, 4, 15}, 0, 1, 4, true},
          {{1, 2, 9, 4, 16}, 0, 1, 4, false}}},
        {"new pixels in a texture under the same id",
         {{{1, 2, 3, 4, 10}, 0, 1, 0, false},
          {{1, 2, 3, 4, 11}, 0, 1, 0, false},
          {{1, 2, 3, 4, 12}, 0, 1, 4, true},
          {{1, 2, 3, 4, 13}, 0, 2, 0, false},
          {{1, 2, 3, 4, 14}, 0, 2, 0, false},
          {{1, 2, 3, 4, 15}, 0, 2, 4, true}}},
        {"a label on top gets new pixels every frame",
         {{{1, 2, 3, 4, 10}, 0, 1, 0, false, 1},
          {{1, 2, 3, 4, 10}, 0, 1, 0, false, 2},
          {{1, 2, 3, 4, 10}, 0, 1, 4, true, 3},
          {{1, 2, 3, 4, 10}, 0, 1, 4, false, 4}}},
        {"a part that changes every frame is never drawn into a layer",
         {{{1, 5, 3, 4}, 0, 1, 0, false},
          {{1, 6, 3, 4}, 0, 1, 0, false},
          {{1, 7, 3, 4}, 0, 1, 0, false},
          {{1, 8, 3, 4}, 0, 1, 0, false}}},
        {"what a cover hides does not count, and a layer must hold two commands",
         {{{1, 2, 3, 4, 10}, 3, 1, 0, false},
          {{1, 2, 3, 4, 11}, 3, 1, 0, false},
          {{1, 2, 3, 4, 12}, 3, 1, 0, false},
          {{1, 2, 3, 4, 5, 13}, 3, 1, 0, false},
          {{1, 2, 3, 4, 5, 14}, 3, 1, 0, false},
          {{1, 2, 3, 4, 5, 15}, 3, 1, 5, true}}},
        {"a shorter frame than the layer",
         {{{1, 2, 3, 4, 10}, 0, 1, 0, false},
          {{1, 2, 3, 4, 11}, 0, 1, 0, false},
          {{1, 2, 3, 4, 12}, 0, 1, 4, true},
          {{1, 2, 3}, 0, 1, 3, true}}},
    };
    for (const Case& c : cases) {
        StillPrefix prefix;
        DrawList list;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const StillPrefix::Decision decision =
                prefix.Next(Record(list, step.keys, step.under, step.top), step.first);
            EXPECT_EQ(decision.end > step.first ? decision.end : 0, step.end)
                << c.what << ", frame " << i + 1;
            EXPECT_EQ(decision.redraw, step.redraw) << c.what << ", frame " << i + 1;
        }
    }
}

TEST(StillPrefix, ForgettingDrawsTheLayerAgainFromThreeNewFrames) {
    StillPrefix prefix;
    DrawList list;
    for (int frame = 0; frame < 3; ++frame) {
        prefix.Next(Record(list, {1, 2, 3, 20 + frame}), 0);
    }
    ASSERT_EQ(prefix.Next(Record(list, {1, 2, 3, 30}), 0).end, 3);
    prefix.Forget();  // the window was resized: the layer's pixels no longer fit
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(prefix.Next(Record(list, {1, 2, 3, 40 + frame}), 0).end, 0)
            << "frame " << frame + 1 << " after forgetting";
    }
    const StillPrefix::Decision decision = prefix.Next(Record(list, {1, 2, 3, 50}), 0);
    EXPECT_EQ(decision.end, 3);
    EXPECT_TRUE(decision.redraw);
}
