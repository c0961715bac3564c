// The select-drag-place cycle of one piece: the part of GameManager that the touch input drives.

#include <algorithm>

#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "engine/pool/ObjectPool.h"
#include "engine/routine/Completion.h"
#include "engine/routine/Waits.h"
#include "game/GameManager.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"
#include "game/TutorialController.h"
#include "game/TutorialFlow.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {
SoundManager* Sound() {
    return SoundManager::Instance();
}
}  // namespace

void GameManager::SelectBlock(int index, Engine::Vec3 worldPos) {
    Block* block = m_Scene.spawner->GetBlock(index);
    if (block == nullptr)
        return;
    if (SoundManager* sound = Sound())
        sound->PlayChooseBlock();
    block->HandleSelected(worldPos);
    block->SetHeldListener([this](Block& held) { UpdatePreview(held); });
    m_PreviewStale = true;
    m_HeldPieceMoved = false;
    if (m_CurrentTutorialData && m_Scene.tutorial)
        m_Scene.tutorial->HideAnimation();
}

void GameManager::MoveBlock(int index, Engine::Vec3 worldPos) {
    if (Block* block = m_Scene.spawner->GetBlock(index))
        HandleMovingBlock(*block, worldPos);
}

void GameManager::HandleMovingBlock(Block& block, Engine::Vec3 worldPos) {
    block.HandleMoving(worldPos);
    m_HeldPieceMoved = true;
}

void GameManager::UpdatePreview(Block& block) {
    if (m_PlacingBlock) {
        // Nothing lights up during a placement; once it ends the board has changed.
        m_PreviewStale = true;
        return;
    }

    // A piece only pressed, never dragged, shows nothing: a tap is not a drop.
    m_PreviewCells.clear();
    for (Engine::Transform* cell : block.elements()) {
        if (!m_HeldPieceMoved)
            break;
        GridElement* element = m_Scene.board->GetElementByWorldPosition(cell->Position());
        if (element == nullptr)
            continue;
        const bool already = std::any_of(
            m_PreviewCells.begin(), m_PreviewCells.end(),
            [&](GridElement* e) { return e->coordinate().Compare(element->coordinate()); });
        if (already)
            continue;
        if (!element->HasData())
            m_PreviewCells.push_back(element);
    }
    if (!m_PreviewStale && m_PreviewCells == m_CheckingElements)
        return;  // the piece still covers the same cells: the preview stands
    m_PreviewStale = false;

    m_Scene.board->UnhighlightAllElements();
    m_CheckingElements.swap(m_PreviewCells);
    m_WillBreakElements.clear();

    if (m_CheckingElements.size() != block.elements().size()) {
        m_CanPlaceBlock = false;
        return;
    }
    // During a tutorial step only the step's targets take the piece, and only they light up:
    // a spot that will refuse the drop must not look like one that takes it.
    if (m_CurrentTutorialData &&
        !TutorialFlow::IsOnTutorialTargets(m_CheckingElements, *m_CurrentTutorialData)) {
        m_CanPlaceBlock = false;
        return;
    }
    HighlightCheckingElements(block.typeData());
    const std::vector<GridElement*>& breaking =
        m_Scene.board->HandleBreakingElements(m_CheckingElements, block.typeData(), m_BrokenLines);
    m_WillBreakElements.insert(m_WillBreakElements.end(), breaking.begin(), breaking.end());
    m_CanPlaceBlock = true;
}

void GameManager::UnselectBlock(int index, Engine::Vec3 /*worldPos*/, bool hasCanceled) {
    Block* block = m_Scene.spawner->GetBlock(index);
    if (block == nullptr)
        return;
    block->HandleRelease();

    const bool refused =
        !m_CanPlaceBlock || m_PlacingBlock || hasCanceled || m_CheckingElements.empty();
    if (refused) {
        if (SoundManager* sound = Sound())
            sound->PlayPlacedFailed();
        UnpaintPreview();
        block->MoveBack();
        m_CheckingElements.clear();
        m_BrokenLines = 0;
        if (m_CurrentTutorialData && m_Scene.tutorial)
            m_Scene.tutorial->ShowAnimation(m_Scene.spawner->GetTutorialBlockWorldPosition());
        return;
    }
    ++m_PlacedBlockCount;
    m_CanPlaceBlock = false;
    m_PlacingBlock = true;
    // The placement is the play flow's routine: a replay stops it where it stands.
    m_Flow = StartRoutine(DoPlaceBlock(index));
    if (m_CurrentTutorialData && m_Scene.tutorial)
        m_Scene.tutorial->Hide();
}

void GameManager::MoveBackBlock(int index) {
    Block* block = m_Scene.spawner ? m_Scene.spawner->GetBlock(index) : nullptr;
    if (block == nullptr)
        return;
    UnpaintPreview();
    block->MoveBack();
    m_CheckingElements.clear();
    m_BrokenLines = 0;
}

void GameManager::HighlightCheckingElements(const GridElementTypeData& typeData) {
    for (GridElement* element : m_CheckingElements)
        element->Highlight(typeData);
}

void GameManager::UnhighlightCheckingElements() {
    for (GridElement* element : m_CheckingElements)
        element->Unhighlight();
}

void GameManager::UnpaintPreview() {
    // The landing cells and the lines they would complete alike. While a placement runs its
    // lines are the wave's to take: only the landing cells go.
    if (m_PlacingBlock)
        UnhighlightCheckingElements();
    else
        m_Scene.board->UnhighlightAllElements();
    m_PreviewStale = true;
}

bool GameManager::CheckAvailableSpaceForBlocks() {
    bool anyFits = false;
    for (int i = 0; i < 3; ++i) {
        Block* block = m_Scene.spawner->GetBlock(i);
        if (block == nullptr)
            continue;
        if (m_Scene.board->CheckIfAvailableForBlock(*block)) {
            block->Active();
            anyFits = true;
        } else {
            block->Deactive();
        }
    }
    return anyFits;
}

Engine::Routine GameManager::DoPlaceBlock(int index) {
    std::vector<GridElement*> localCheckingElements = m_CheckingElements;
    m_CheckingElements.clear();
    for (GridElement* element : localCheckingElements)
        element->Unhighlight();

    m_Scene.input->EnableTouch(false);
    if (SoundManager* sound = Sound()) {
        if (!m_WillBreakElements.empty()) {
            sound->PlayBreakMultipleBlocks(m_BrokenLines);
        } else {
            sound->PlayPlacedBlock();
        }
    }

    Block* block = m_Scene.spawner->GetBlock(index);
    m_Scene.spawner->RemoveBlock(index);
    m_PlacingPiece = block;
    // A catalogue record: cells keep a pointer to it, so never a copy that dies with this routine.
    const GridElementTypeData& typeData = block->typeData();
    m_Scene.score->AddScore(static_cast<int>(block->elements().size()));

    // Land the piece so that its first cell sits exactly on the board cell found under it.
    const Engine::Vec3 firstCell = block->elements().front()->Position();
    const Engine::Vec3 targetPos =
        block->GetTransform().Position() +
        (localCheckingElements.front()->GetTransform().Position() - firstCell);

    Engine::Completion landed;
    block->PlaceBlock(targetPos, landed.Callback());
    co_await landed.Wait();

    if (m_WillBreakElements.empty()) {
        Engine::Completion pulsed;
        block->ScaleWithChildren(1.f, 0.7f, 0.1f, pulsed.Callback());
        co_await pulsed.Wait();
    }
    Engine::Completion settled;
    block->ScaleWithChildren(1.f, 1.f, 0.1f, settled.Callback());
    co_await settled.Wait();

    for (GridElement* element : localCheckingElements)
        element->FillWithData(typeData);

    m_Scene.input->EnableTouch(true);
    block->Reset();
    Engine::ObjectPool::Of(GetWorld()).Despawn(block->GetGameObject());
    m_PlacingPiece = nullptr;

    if (m_Scene.spawner->CheckIfShouldBeSpawnMore())
        StartFlowStep(*m_Scene.spawner, m_Scene.spawner->DoSpawnAndShowBlocks());

    if (!m_WillBreakElements.empty()) {
        m_Scene.score->AddScoreText(m_BrokenLines, targetPos);
        // The praise badge pops in the middle of the board just after the "+ N" (2+ lines).
        m_Scene.score->AddHighlightText(m_BrokenLines);
        if (m_BrokenLines >= 2) {
            if (SoundManager* sound = Sound())
                sound->PlayVoice();
        }
        // Equal orders break together; ties keep a fixed order so a replay looks the same.
        std::sort(m_WillBreakElements.begin(), m_WillBreakElements.end(),
                  [](GridElement* a, GridElement* b) {
                      if (a->breakingOrder() != b->breakingOrder())
                          return a->breakingOrder() < b->breakingOrder();
                      if (a->coordinate().y != b->coordinate().y)
                          return a->coordinate().y < b->coordinate().y;
                      return a->coordinate().x < b->coordinate().x;
                  });
        int currentOrder = 0;
        size_t i = 0;
        while (i < m_WillBreakElements.size()) {
            GridElement* element = m_WillBreakElements[i];
            if (element->breakingOrder() != currentOrder) {
                currentOrder = element->breakingOrder();
                co_await Engine::WaitSeconds(kBreakWaveDelay);
            }
            element->StartRoutine(element->DoShowBreakingEffect(typeData));
            ++i;
        }
        co_await Engine::WaitSeconds(0.3f);
        co_await Engine::WaitSeconds(0.1f);
    } else {
        co_await Engine::WaitSeconds(0.1f);
    }

    m_WillBreakElements.clear();
    m_BrokenLines = 0;
    m_Scene.board->ResetBreakingOrderForAllElements();

    const bool anyFits = CheckAvailableSpaceForBlocks();
    if (anyFits) {
        m_PlacingBlock = false;
    } else {
        m_State = GameState::Lose;
        m_TaskState = TaskState::Idle;
        m_Scene.input->EnableEventSystem(true);
        m_Scene.input->EnableTouch(false);
    }
    HandleTutorial();
    m_FlowSteps.clear();  // the deal it started has done its work
    // The drop's result stands: this is the moment a restart restores. A losing drop is settled
    // by the lose flow in the next frame instead.
    if (anyFits)
        Settle();
}

}  // namespace Tessel
