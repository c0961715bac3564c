#pragma once
// The game manager's side of the tutorial: taking the next step onto the board and tray,
// framing its targets, the drop test during a step, and what the automation bot needs to finish
// a step. Free functions over the game manager's references and fields, so that the game
// manager's own operations are one-line calls:
//
//   HandleTutorial()            -> TutorialFlow::HandleTutorial({m_Tutorial, m_Board, m_Spawner,
//                                     &m_CurrentTutorialData, &m_CheckingElements,
//                                     &m_WillBreakElements});
//   GetTutorialTargetUnitRect() -> TutorialFlow::GetTutorialTargetUnitRect(*m_Board, targets)
//   UnitToPixel(unit)           -> TutorialFlow::UnitToPixel(*camera, unit)
//
// plus the drop test of a drag during a step (IsOnTutorialTargets), the step put back after a
// replay (RestartTutorialStep) and the bot's view of the step (GetActiveStep).
//
// Main thread only.

#include <optional>
#include <span>
#include <vector>

#include "board/GridCoordinate.h"
#include "engine/core/Math.h"
#include "game/TutorialData.h"

namespace Engine {
class Camera;
}

namespace Tessel {

class BlockSpawner;
class Board;
class GridElement;
class TutorialController;

namespace TutorialFlow {

// What HandleTutorial works on. Every pointer must be set and outlive the call.
struct Refs {
    TutorialController* tutorial = nullptr;
    Board* board = nullptr;
    BlockSpawner* spawner = nullptr;
    // The step in progress (the game manager's m_CurrentTutorialData); set or cleared here.
    std::optional<TutorialData>* currentTutorialData = nullptr;
    // Emptied when a step is loaded (the game manager's m_CheckingElements and
    // m_WillBreakElements).
    std::vector<GridElement*>* checkingElements = nullptr;
    std::vector<GridElement*>* willBreakElements = nullptr;
};

// Advances the tutorial; call at start-up after TutorialController::Configure and at the end of
// every placement. Nothing happens once "prefs_shown_tutorial" is 1. Otherwise the next step
// becomes the current one: its board is filled on top of the board, its tray replaces the tray
// and is shown, the frame is put around its targets and the hand loop starts from slot 1. A step
// whose targets are not all empty on the board as it stands is skipped with an error line (it
// could never be finished). When no step is left the overlay hides and "prefs_shown_tutorial"
// is stored as 1, not committed: the caller settles the game's moment right after (the end of
// start-up, of a placement or of a replay; a losing drop's lose flow in the next frame), and
// that commit carries the flag with the moment that ended the tutorial. The tutorial never
// shows again.
void HandleTutorial(const Refs& refs);

// Puts the step in progress back on the board and tray, framed and with the hand, after
// something else replaced them (a replay from the pause popup empties the board and deals a
// fresh tray, which would leave the step without its piece). Call at the end of a replay; does
// nothing when no step is in progress. A step that no longer fits the board is skipped as in
// HandleTutorial.
void RestartTutorialStep(const Refs& refs);

// Puts the frame around the step's targets again and restarts the hand from the tutorial
// piece, board and tray left as they are: after the board moved (the screen changed shape).
// Does nothing when no step is showing.
void ReframeTutorialStep(const Refs& refs);

// The world rectangle (x, y: lower-left) around the board cells `targets`, each cell one unit
// square about its centre; Center() is the frame's position. `targets` must not be empty.
Engine::Rect GetTutorialTargetUnitRect(const Board& board, std::span<const GridCoordinate> targets);

// World units to pixels of a 720-pixel-wide render: unit x (720 / aspect) x 0.5 / orthographic
// size, with the camera's aspect (width / height) and orthographic size (half height).
float UnitToPixel(const Engine::Camera& camera, float unit);

// The drop test during a step, on the cells under the dragged piece (each cell once): true when
// they are exactly the step's targets. A false answer refuses the drop while its highlight stays.
bool IsOnTutorialTargets(std::span<GridElement* const> checkingElements, const TutorialData& step);

// What the automation bot needs while a step is active.
struct ActiveStep {
    int slot = TUTORIAL_BLOCK_SLOT;  // the tray slot of the tutorial piece
    std::vector<GridCoordinate> targetPositions;
    // The board cell under which the piece's first cell must lie so that the piece covers the
    // targets; nullopt when the slot is empty or its piece cannot cover them.
    std::optional<GridCoordinate> firstCell;
};
// The active step's drop, or nullopt when no step is active.
std::optional<ActiveStep> GetActiveStep(const std::optional<TutorialData>& currentTutorialData,
                                        const BlockSpawner& spawner);

}  // namespace TutorialFlow
}  // namespace Tessel
