/*
 * Moves the game through the tutorial steps and works out where the frames and the hand go.
 * HandleTutorial draws steps from the controller until one fits the live board, then loads its
 * board and tray, clears the caller's element lists and frames the targets; with no step left it
 * sets the shown flag. The current step belongs to the caller and is reached through Refs, and
 * restarting and reframing work from that same step.
 */
#include "game/TutorialFlow.h"

#include <cmath>
#include <vector>

#include <algorithm>
#include <cassert>

#include <fmt/format.h>

#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/TutorialController.h"

namespace Tessel::TutorialFlow {

namespace {

// Without an element the place is computed from the grid index and moved by the container; with no
// container either, it stays local.
Engine::Vec2 CellWorldPosition(const Board& board, GridCoordinate cell) {
    if (const GridElement* element = board.GetElement(cell.x, cell.y))
        return element->GetTransform().Position().XY();
    const Engine::Vec2 local = Board::GetLocalPositionByGridIndex(cell.x, cell.y);
    return board.container() != nullptr ? board.container()->TransformPoint(local) : local;
}

// The first target that is not an empty cell of the board, if any.
std::optional<GridCoordinate> FindBlockedTarget(const Board& board, const TutorialData& step) {
    for (const GridCoordinate& target : step.targetPositions) {
        const GridElement* element = board.GetElement(target.x, target.y);
        // A cell without an element counts as blocked, so the board needs its elements before
        // HandleTutorial runs, or every step would be skipped and the tutorial marked as shown.
        if (element == nullptr || element->HasData())
            return target;
    }
    return std::nullopt;
}

// Frames the current step's targets and starts the hand from its piece.
void FrameStep(const Refs& refs) {
    TutorialController& tutorial = *refs.tutorial;
    const TutorialData& step = **refs.currentTutorialData;
    const Engine::Rect rect = GetTutorialTargetUnitRect(*refs.board, step.targetPositions);
    const Engine::Camera* camera = tutorial.camera();
    tutorial.Show(rect.Center(), camera ? UnitToPixel(*camera, rect.width) : 0.f,
                  camera ? UnitToPixel(*camera, rect.height) : 0.f);
    // Targets that leave cells of their rectangle out are framed cell by cell.
    const float cellArea = Board::BLOCK_SIZE * Board::BLOCK_SIZE;
    // Rounded because a float area can fall just short of a whole number. Three targets in an L
    // span 2 by 2 cells, 4 against 3, and are framed singly; a row of three keeps one frame.
    const auto rectangleCells =
        static_cast<size_t>(std::lround(rect.width * rect.height / cellArea));
    if (camera != nullptr && rectangleCells != step.targetPositions.size()) {
        std::vector<Engine::Vec2> centres;
        centres.reserve(step.targetPositions.size());
        for (const GridCoordinate& target : step.targetPositions)
            centres.push_back(CellWorldPosition(*refs.board, target));
        const float cell = UnitToPixel(*camera, Board::BLOCK_SIZE);
        tutorial.FrameCells(centres, cell, cell);
    }
    // FrameCells leaves the highlight rectangle where Show put it, so the hand drags to the
    // rectangle's centre in both cases.
    tutorial.ShowAnimation(refs.spawner->GetTutorialBlockWorldPosition());
}

// Puts the current step on the board and tray and frames it.
void ShowStep(const Refs& refs) {
    Board& board = *refs.board;
    BlockSpawner& spawner = *refs.spawner;
    const TutorialData& step = **refs.currentTutorialData;

    board.LoadBoardDataByJsonNode(*step.boardData);
    spawner.LoadBlocksByJsonNode(*step.blockData);
    spawner.ShowBlocks();
    refs.checkingElements->clear();
    refs.willBreakElements->clear();
    // Comes last because the hand starts from the piece that the tray has just received.
    FrameStep(refs);
}

}  // namespace

void HandleTutorial(const Refs& refs) {
    assert(refs.tutorial && refs.board && refs.spawner && refs.currentTutorialData &&
           refs.checkingElements && refs.willBreakElements &&
           "TutorialFlow::HandleTutorial: pass every reference of the game manager");
    if (PrefsUtils::GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0) == 1)
        return;
    TutorialController& tutorial = *refs.tutorial;
    const Board& board = *refs.board;
    std::optional<TutorialData>& current = *refs.currentTutorialData;

    // Overwrites the step that was current, so calling this means that step is done.
    current = tutorial.GetTutorial();
    // A blocked step could not be finished, so it is dropped for good; the loop ends because each
    // GetTutorial shortens the queue.
    while (current) {
        const std::optional<GridCoordinate> blocked = FindBlockedTarget(board, *current);
        if (!blocked)
            break;
        Logger::e(fmt::format("Tutorial: a step's target ({}, {}) is not empty; step skipped",
                              blocked->x, blocked->y));
        current = tutorial.GetTutorial();
    }
    if (!current) {
        tutorial.Hide();
        // Not saved here: the caller's settle commits it together with the moment that ended
        // the tutorial, so no kill can leave the flag beside the last step's board and tray.
        PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
        return;
    }

    ShowStep(refs);
}

// Shows the current step again without drawing from the queue. Its targets must be empty by then,
// or the step is given up for the next one.
void RestartTutorialStep(const Refs& refs) {
    assert(refs.tutorial && refs.board && refs.spawner && refs.currentTutorialData &&
           refs.checkingElements && refs.willBreakElements &&
           "TutorialFlow::RestartTutorialStep: pass every reference of the game manager");
    const std::optional<TutorialData>& current = *refs.currentTutorialData;
    if (!current)
        return;
    if (const std::optional<GridCoordinate> blocked = FindBlockedTarget(*refs.board, *current)) {
        Logger::e(fmt::format("Tutorial: a step's target ({}, {}) is not empty; step skipped",
                              blocked->x, blocked->y));
        HandleTutorial(refs);
        return;
    }
    ShowStep(refs);
}

// Leaves board and tray as they are, so the two element lists are not needed and not asserted.
void ReframeTutorialStep(const Refs& refs) {
    assert(refs.tutorial && refs.board && refs.spawner && refs.currentTutorialData &&
           "TutorialFlow::ReframeTutorialStep: pass every reference of the game manager");
    if (!*refs.currentTutorialData || !refs.tutorial->IsShowing())
        return;
    FrameStep(refs);
}

// Spans the cells' outer edges, not their centres: cells of side 1 centred on (2, 5) and (3, 5)
// give x 1.5, y 4.5, width 2, height 1.
Engine::Rect GetTutorialTargetUnitRect(const Board& board,
                                       std::span<const GridCoordinate> targets) {
    assert(!targets.empty() && "GetTutorialTargetUnitRect: a tutorial step has targets");
    constexpr float kHalf = Board::BLOCK_SIZE * 0.5f;
    const Engine::Vec2 first = CellWorldPosition(board, targets.front());
    Engine::Vec2 min{first.x - kHalf, first.y - kHalf};
    Engine::Vec2 max{first.x + kHalf, first.y + kHalf};
    for (const GridCoordinate& target : targets) {
        const Engine::Vec2 centre = CellWorldPosition(board, target);
        min = {std::min(min.x, centre.x - kHalf), std::min(min.y, centre.y - kHalf)};
        max = {std::max(max.x, centre.x + kHalf), std::max(max.y, centre.y + kHalf)};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// Needs aspect and orthographicSize above zero. At aspect 0.5 and size 9 a unit is 80 pixels, so 2
// units give 160.
float UnitToPixel(const Engine::Camera& camera, float unit) {
    return unit * (TutorialController::REFERENCE_RENDER_WIDTH / camera.aspect()) * 0.5f /
           camera.orthographicSize();
}

bool IsOnTutorialTargets(std::span<GridElement* const> checkingElements, const TutorialData& step) {
    // Without the count, a drop on 2 of 3 targets would pass the membership test below. The order
    // of the elements does not matter.
    if (checkingElements.size() != step.targetPositions.size())
        return false;
    return std::all_of(
        checkingElements.begin(), checkingElements.end(), [&step](const GridElement* element) {
            return std::find(step.targetPositions.begin(), step.targetPositions.end(),
                             element->coordinate()) != step.targetPositions.end();
        });
}

std::optional<ActiveStep> GetActiveStep(const std::optional<TutorialData>& currentTutorialData,
                                        const BlockSpawner& spawner) {
    if (!currentTutorialData)
        return std::nullopt;
    ActiveStep step;
    step.targetPositions = currentTutorialData->targetPositions;
    // An empty slot leaves firstCell at its initial value; a block that cannot cover the targets
    // sets it to nullopt.
    if (const Block* block = spawner.GetBlock(step.slot))
        step.firstCell =
            FindTutorialDropAnchor(block->relativeGridCoordinates(), step.targetPositions);
    return step;
}

}  // namespace Tessel::TutorialFlow
