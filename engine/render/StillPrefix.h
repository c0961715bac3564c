#pragma once
// Which first part of a frame can come from a layer drawn earlier. Most frames of play repeat the
// background, the board and the cells, and change only what lies on top (a dragged piece, the
// tray, a score): a device that keeps those first commands drawn in an off-screen layer sends
// one copy of the layer and the few commands after it.
//
// "The same" is judged from the render pass's own inputs only: the commands' prefix signatures
// (which cover every vertex, index, texture id, clip and flag up to each command) and a stamp
// the device bumps whenever a texture's pixels change under a kept id. A layer is made of a
// first part that has stayed the same over three sent frames, so a part that changes every
// frame (a wave running through the cells) does not make a new layer every frame; it stays in
// use while the frame still starts with it, and it grows when more of the frame has stayed the
// same.
//
// Call order: Next once per frame that is sent, with that frame's list; Forget whenever the
// layer's pixels are lost or no longer match the window (resize, lost device). Allocates
// nothing once its buffer has grown to the longest frame.

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace Engine {

class StillPrefix {
public:
    // A layer must hold at least this many commands after the frame's first: a layer of one
    // command costs a copy that draws as much as the command itself.
    static constexpr int kMinimumCommands = 2;

    struct Decision {
        // Commands [first, end) come from the layer; end <= first: no layer this frame.
        int end = 0;
        // The layer must be drawn (again) from those commands before it is copied.
        bool redraw = false;
    };

    StillPrefix();

    // `first` is the first command the frame is drawn from (after what an opaque cover hides);
    // `contents` the device's texture-contents stamp.
    Decision Next(const DrawList& list, int first, uint64_t contents);
    void Forget();

    // Frames that drew the layer, and frames that copied it without drawing it: for tests and
    // the frame statistics.
    uint64_t Redraws() const { return m_Redraws; }
    uint64_t Reuses() const { return m_Reuses; }

private:
    // Leading commands of `list` equal to those of the previous sent frame.
    int CommonWithPrevious(const DrawList& list, uint64_t contents) const;
    void Remember(const DrawList& list, uint64_t contents, int common);

    std::vector<uint64_t> m_Previous;  // the previous sent frame's prefix signatures
    uint64_t m_PreviousContents = 0;
    int m_PreviousCommon = 0;  // its leading commands equal to the frame before it
    bool m_HasPrevious = false;

    // The layer: commands [m_First, m_End) of a frame whose command m_End-1 had this signature.
    int m_First = 0;
    int m_End = 0;
    uint64_t m_Signature = 0;
    uint64_t m_Contents = 0;

    uint64_t m_Redraws = 0;
    uint64_t m_Reuses = 0;
};

}  // namespace Engine
