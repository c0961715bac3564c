// The game manager's flows: start-up, lose, replay and replay after a game over, each one routine
// held in m_Flow, and the settle points where the game's moment is committed.
//
// Adding a step to a flow: write it inline in the flow's routine, at the moment it belongs to.
// A step that takes time waits on an Engine::Completion handed to the action, so it ends
// whichever way the action ends; a step that runs on another component goes through
// StartFlowStep, so that a flow that is stopped stops it too. A step that shows a screen takes it
// down again in the Undo function of its flow.

#include <utility>

#include "ads/AdManager.h"
#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "engine/pool/ObjectPool.h"
#include "engine/routine/Completion.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"
#include "game/TutorialController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIRating.h"
#include "screens/GUITransition.h"
#include "services/LeaderboardManager.h"
#include "services/LogEvents.h"
#include "services/NotificationController.h"
#include "services/SoundManager.h"

namespace Tessel {

// --- flow ownership -----------------------------------------------------------------------------

void GameManager::EnterFlow(FlowPhase phase, Engine::Routine routine) {
    StopFlow();
    m_Phase = phase;
    m_Flow = StartRoutine(std::move(routine));
}

void GameManager::StopFlow() {
    StopRoutine(m_Flow);
    m_Flow = {};
    // A back release waiting on the stopped flow's transition stays waiting: the next flow's
    // transition, or the first frame without one, acts on it.
    m_InBackTransition = false;
    for (const FlowStep& step : m_FlowSteps)
        step.on->StopRoutine(step.routine);
    m_FlowSteps.clear();
    switch (m_Phase) {
        case FlowPhase::Playing:
            UndoPlacement();
            break;
        case FlowPhase::Losing:
        case FlowPhase::Celebrating:
        case FlowPhase::GameOver:
            UndoLose();
            break;
        case FlowPhase::StartUp:
        case FlowPhase::Replaying:
        case FlowPhase::ReplayingAfterGameOver:
            break;
    }
    // A pause popup belongs to the game it paused; the next flow never starts under it.
    if (m_Scene.pausePopup != nullptr && m_Scene.pausePopup->IsShown())
        m_Scene.pausePopup->Hide();
}

void GameManager::StartFlowStep(Engine::Component& on, Engine::Routine routine) {
    const Engine::RoutineHandle handle = on.StartRoutine(std::move(routine));
    if (handle)
        m_FlowSteps.push_back({&on, handle});
}

void GameManager::UndoPlacement() {
    // A placement stopped on its way: the piece it took from the tray never reached the pool.
    if (m_PlacingPiece != nullptr) {
        m_PlacingPiece->Reset();
        Engine::ObjectPool::Of(GetWorld()).Despawn(m_PlacingPiece->GetGameObject());
        m_PlacingPiece = nullptr;
    }
    m_WillBreakElements.clear();
    m_BrokenLines = 0;
    if (m_Scene.board != nullptr)
        m_Scene.board->ResetBreakingOrderForAllElements();
}

void GameManager::UndoLose() {
    if (m_Scene.highscore != nullptr && m_Phase == FlowPhase::Celebrating)
        m_Scene.highscore->Hide();
    if (m_Scene.gameOver != nullptr && m_Phase == FlowPhase::GameOver &&
        m_Scene.gameOver->IsShown())
        m_Scene.gameOver->Hide();
}

// --- settle points ------------------------------------------------------------------------------

void GameManager::Settle() {
    CommitSettled(SettledGame::Capture(*m_Scene.board, *m_Scene.spawner, *m_Scene.score));
}

void GameManager::CommitSettled(const SettledGame& settled) {
    m_Settled = settled;
    m_HasSettled = true;
    // One commit for the whole moment: the components' own saves inside the batch wait for it.
    PrefsBatch batch;
    m_Settled.Write();
    SettledGame::Notify(m_Settled);
    PrefsUtils::Save();
}

// --- routines -----------------------------------------------------------------------------------

Engine::Routine GameManager::DoStartUp() {
    m_TaskState = TaskState::Running;
    if (m_Scene.menu) {
        m_Scene.menu->Configure();
        m_Scene.menu->Hide();
    }
    if (m_Scene.transition)
        m_Scene.transition->Configure();
    if (m_Scene.pausePopup)
        m_Scene.pausePopup->Configure();
    if (m_Scene.gameOver)
        m_Scene.gameOver->Configure();
    if (m_Scene.rating)
        m_Scene.rating->Configure();

    if (m_Scene.loading) {
        m_Scene.loading->Show();
        m_Scene.loading->UpdateProgress(10.f, 0.5f, nullptr);
    }
    LogEvents::Log("Open_app");
    m_PlacedBlockCount = 0;

    Engine::Completion boardConfigured;
    Engine::Completion spawnerConfigured;
    StartFlowStep(*m_Scene.board, m_Scene.board->DoConfigure(boardConfigured.Callback()));
    StartFlowStep(*m_Scene.spawner, m_Scene.spawner->DoConfigure(spawnerConfigured.Callback()));
    co_await boardConfigured.Wait();
    co_await spawnerConfigured.Wait();

    m_Scene.spawner->ShowBlocks();
    if (m_Scene.loading)
        m_Scene.loading->UpdateProgress(80.f, 0.5f, nullptr);
    m_Scene.input->Configure();
    m_CheckingElements.clear();
    m_WillBreakElements.clear();
    m_BrokenLines = 0;

    m_Scene.score->LoadSavedData();
    if (m_Scene.tutorial)
        m_Scene.tutorial->Configure();
    HandleTutorial();
    if (!m_CurrentTutorialData) {
        m_Scene.board->LoadBoardData();
        m_Scene.spawner->LoadSavedBlocks();
        m_Scene.spawner->ShowBlocks();
    }
    // A restored game in which nothing fits is lost, as it would be after a drop.
    const bool anyFits = CheckAvailableSpaceForBlocks();
    Settle();

    // A first interstitial, for at most kInterstitialWaitSeconds after the scene load. The bar
    // moves on through the wait (to kWaitingProgress when it lasts its whole time), so the
    // player sees the game is alive; the last step fills it from wherever it got to.
    const Engine::Clock& clock = GetWorld().GetClock();
    const double waitLeft = kInterstitialWaitSeconds - clock.TimeSinceSceneLoad();
    if (m_Scene.loading && waitLeft > 0.0 && !AdManager::Instance()->IsInterstitialLoaded())
        m_Scene.loading->UpdateProgress(kWaitingProgress, static_cast<float>(waitLeft), nullptr);
    co_await Engine::WaitWhile([&clock] {
        return !AdManager::Instance()->IsInterstitialLoaded() &&
               clock.TimeSinceSceneLoad() < kInterstitialWaitSeconds;
    });
    InitFirebase();
    if (LeaderboardManager* leaderboard = LeaderboardManager::Instance())
        leaderboard->Configure();
    if (NotificationController* notifications = NotificationController::Instance())
        notifications->SetupNotificationsWithDelay(NotificationController::kStartUpDelaySeconds);

    if (m_Scene.loading) {
        Engine::Completion loaded;
        m_Scene.loading->UpdateProgress(100.f, 1.f, loaded.Callback());
        co_await loaded.Wait();
    }
    co_await Engine::WaitSeconds(0.5f);
    if (m_Scene.transition) {
        BeginBackTransition();
        Engine::Completion shaded;
        m_Scene.transition->Show(shaded.Callback());
        co_await shaded.Wait();
        EndBackTransition();
    }
    if (m_Scene.loading)
        m_Scene.loading->Hide();
    if (m_Scene.menu)
        m_Scene.menu->Show();
    // After a back release on the loading screen the app is on its way out: no banner for the
    // thanks screen, no second ad over the one the release showed.
    if (!m_Quitting)
        AdManager::Instance()->RequestBanner();
    if (!IsLeaving())
        AdManager::Instance()->ShowInterstitial();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackground();
    if (m_Scene.transition)
        m_Scene.transition->Hide(nullptr);
    m_Phase = FlowPhase::Playing;
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
    if (!anyFits && !m_CurrentTutorialData) {
        Logger::d("Start-up: no piece of the restored tray fits the restored board; game lost");
        m_Scene.input->EnableTouch(false);
        m_PlacingBlock = true;  // as after a losing drop: no drop until a replay
        Lose();
    }
}

Engine::Routine GameManager::DoLoseGame() {
    m_TaskState = TaskState::Running;
    BeginBackTransition();  // until the grey-out wave has run
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PauseBackground();
        sound->PlayLose();
    }
    m_LosingScore = m_Scene.score->currentScore();
    for (int i = 0; i < 3; ++i)
        MoveBackBlock(i);
    {
        // The lost game is over on disk at once: a kill from here on starts a new game.
        PrefsBatch batch;
        m_Scene.score->HandleLose();
        m_Scene.spawner->HandleLose();
        CommitSettled(SettledGame::NewGame(m_Scene.score->highScore()));
    }

    Engine::Completion greyedOut;
    StartFlowStep(*m_Scene.board, m_Scene.board->DoHandleLose(greyedOut.Callback()));
    co_await greyedOut.Wait();
    Logger::d({"Game lost with score", m_LosingScore, "highscore", m_Scene.score->highScore()});
    // A back release during the wave shows the interstitial and quits after it, instead of the
    // lost game's own.
    EndBackTransition();

    if (!IsLeaving())
        AdManager::Instance()->ShowInterstitial();
    if (m_Scene.highscore && m_LosingScore == m_Scene.score->highScore()) {
        m_Phase = FlowPhase::Celebrating;
        Engine::Completion celebrated;
        m_Scene.highscore->Show(celebrated.Callback());
        co_await celebrated.Wait();
    }
    m_Phase = FlowPhase::GameOver;
    if (m_Scene.gameOver) {
        m_Scene.gameOver->ConfigureData(m_LosingScore, m_Scene.score->highScore());
        m_Scene.gameOver->Show();
    }
}

Engine::Routine GameManager::DoReplay() {
    m_State = GameState::Replaying;
    BeginBackTransition();
    {
        // The new game is on disk before the wave starts: a kill during it starts a new game.
        PrefsBatch batch;
        m_Scene.spawner->Reset();
        m_Scene.score->Reset();
        CommitSettled(SettledGame::NewGame(m_Scene.score->highScore()));
    }
    Engine::Completion cleared;
    StartFlowStep(*m_Scene.board, m_Scene.board->DoReplay(cleared.Callback()));
    co_await cleared.Wait();
    ReplayCommonEnding();
    EndBackTransition();
}

Engine::Routine GameManager::DoReplayAfterGameOver() {
    BeginBackTransition();
    CommitSettled(SettledGame::NewGame(m_Scene.score->highScore()));
    if (m_Scene.transition) {
        Engine::Completion shaded;
        m_Scene.transition->Show(shaded.Callback());
        co_await shaded.Wait();
    }
    m_Scene.board->ResetAllElements();
    {
        PrefsBatch batch;
        m_Scene.spawner->Reset();
        m_Scene.score->Reset();
    }
    if (m_Scene.transition)
        m_Scene.transition->Hide(nullptr);
    ReplayCommonEnding();
    EndBackTransition();
}

void GameManager::ReplayCommonEnding() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackground();
    m_Scene.input->EnableTouch(true);
    m_CanPlaceBlock = true;
    m_PlacingBlock = false;
    m_PlacedBlockCount = 0;
    m_Scene.spawner->LoadSavedBlocks();
    m_Scene.spawner->ShowBlocks();
    // A replay during a tutorial step dealt the step's piece away: put the step back.
    RestartTutorialStep();
    m_Phase = FlowPhase::Playing;
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
    Settle();
}

}  // namespace Tessel
