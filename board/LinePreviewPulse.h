#pragma once
// The cue for lines about to clear that does not rely on colour: while a held piece would
// complete rows or columns, their filled cells (FILLED_HIGHLIGHT) breathe, their tiles shrinking
// a little and growing back in a steady beat, so a blue piece over mostly blue lines still shows
// which lines go. Cells that stop being highlighted are back at full size (GridElement's
// Unhighlight does that).
//
// How a scene builds one: on the board's object, after the Board; it reads the board's cells
// every frame (LateUpdate, after the placement flow moved the highlight). Main thread only.

#include "foundation/BaseBehaviour.h"

namespace Tessel {

class Board;

class LinePreviewPulse : public BaseBehaviour {
public:
    // One beat, in seconds of scaled time, and how far a tile shrinks at its smallest.
    static constexpr float PERIOD_SECONDS = 0.6f;
    static constexpr float DEPTH = 0.14f;

    void SetBoard(const Board* board) { m_Board = board; }

    // The tile scale of a highlighted line cell at `seconds` (1 at the beat's start).
    static float ScaleAt(double seconds);

protected:
    void Awake() override;
    void LateUpdate() override;
    void Release() override;

private:
    const Board* m_Board = nullptr;
};

}  // namespace Tessel
