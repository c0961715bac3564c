#pragma once
// Which first part of a frame can come from a layer drawn earlier. Most frames of play repeat the
// background, the board and the cells, and change only what lies on top (a dragged piece, the
// tray, a score): a device that keeps those first commands drawn in an off-screen layer sends
// one copy of the layer and the few commands after it.
//
// "The same" is judged from the render pass's own inputs only: one key per command, made by the
// device from the command's prefix signature (which covers every vertex, index, texture id,
// clip and flag up to it) and the newest pixels of the textures drawn up to it (PrefixKeys), so
// a label that changes its text on top does not spoil a layer under it. A layer is made of a
// first part that has stayed the same over three sent frames, so a part that changes every
// frame (a wave running through the cells) does not make a new layer every frame; it stays in
// use while the frame still starts with it, and it grows when more of the frame has stayed the
// same.
//
// Call order: Next once per frame that is sent, with that frame's keys; Forget whenever the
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

    // `keys` holds one key per command of the frame (PrefixKeys); `first` is the first command
    // the frame is drawn from (after what an opaque cover hides).
    Decision Next(const std::vector<uint64_t>& keys, int first);
    void Forget();

    // Fills `keys` for `list`: command i's prefix signature mixed with the newest content
    // stamp among the textures of commands 0..i. `stampOf(texture)` is the stamp of that
    // texture's pixels, which must grow whenever any texture gets new pixels (0: no texture).
    template <typename StampOf>
    static void PrefixKeys(const DrawList& list, StampOf&& stampOf, std::vector<uint64_t>& keys) {
        keys.clear();
        uint64_t newest = 0;
        for (const DrawList::Command& command : list.Commands()) {
            const uint64_t stamp = stampOf(command.texture);
            newest = stamp > newest ? stamp : newest;
            keys.push_back(MixStamp(command.prefixSignature, newest));
        }
    }

    // Frames that drew the layer, and frames that copied it without drawing it: for tests and
    // the frame statistics.
    uint64_t Redraws() const { return m_Redraws; }
    uint64_t Reuses() const { return m_Reuses; }

private:
    static uint64_t MixStamp(uint64_t signature, uint64_t stamp) {
        return signature ^ (stamp * 0x9E3779B97F4A7C15ull + (signature << 6) + (signature >> 2));
    }
    // Leading keys equal to those of the previous sent frame.
    int CommonWithPrevious(const std::vector<uint64_t>& keys) const;

    std::vector<uint64_t> m_Previous;  // the previous sent frame's keys
    int m_PreviousCommon = 0;          // its leading commands equal to the frame before it
    bool m_HasPrevious = false;

    // The layer: commands [m_First, m_End) of a frame whose command m_End-1 had this key.
    int m_First = 0;
    int m_End = 0;
    uint64_t m_Key = 0;

    uint64_t m_Redraws = 0;
    uint64_t m_Reuses = 0;
};

}  // namespace Engine
