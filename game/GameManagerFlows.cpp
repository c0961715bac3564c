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
    if (m_PausePopup != nullptr && m_PausePopup->IsShown())
        m_PausePopup->Hide();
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
    if (m_Board != nullptr)
        m_Board->ResetBreakingOrderForAllElements();
}

void GameManager::UndoLose() {
    if (m_Highscore != nullptr && m_Phase == FlowPhase::Celebrating)
        m_Highscore->Hide();
    if (m_GameOver != nullptr && m_Phase == FlowPhase::GameOver && m_GameOver->IsShown())
        m_GameOver->Hide();
}

// --- settle points ------------------------------------------------------------------------------

void GameManager::Settle() {
    CommitSettled(SettledGame::Capture(*m_Board, *m_Spawner, *m_Score));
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
    if (m_Menu) {
        m_Menu->Configure();
        m_Menu->Hide();
    }
    if (m_Transition)
        m_Transition->Configure();
    if (m_PausePopup)
        m_PausePopup->Configure();
    if (m_GameOver)
        m_GameOver->Configure();
    if (m_Rating)
        m_Rating->Configure();

    if (m_Loading) {
        m_Loading->Show();
        m_Loading->UpdateProgress(10.f, 0.5f, nullptr);
    }
    LogEvents::Log("Open_app");
    m_PlacedBlockCount = 0;

    Engine::Completion boardConfigured;
    Engine::Completion spawnerConfigured;
    StartFlowStep(*m_Board, m_Board->DoConfigure(boardConfigured.Callback()));
    StartFlowStep(*m_Spawner, m_Spawner->DoConfigure(spawnerConfigured.Callback()));
    co_await boardConfigured.Wait();
    co_await spawnerConfigured.Wait();

    m_Spawner->ShowBlocks();
    if (m_Loading)
        m_Loading->UpdateProgress(80.f, 0.5f, nullptr);
    m_Input->Configure();
    m_CheckingElements.clear();
    m_WillBreakElements.clear();
    m_BrokenLines = 0;

    m_Score->LoadSavedData();
    if (m_Tutorial)
        m_Tutorial->Configure();
    HandleTutorial();
    if (!m_CurrentTutorialData) {
        m_Board->LoadBoardData();
        m_Spawner->LoadSavedBlocks();
        m_Spawner->ShowBlocks();
    }
    // A restored game in which nothing fits is lost, as it would be after a drop.
    const bool anyFits = CheckAvailableSpaceForBlocks();
    Settle();

    // A first interstitial, for at most kInterstitialWaitSeconds after the scene load. The bar
    // moves on through the wait (to kWaitingProgress when it lasts its whole time), so the
    // player sees the game is alive; the last step fills it from wherever it got to.
    const Engine::Clock& clock = GetWorld().GetClock();
    const double waitLeft = kInterstitialWaitSeconds - clock.TimeSinceSceneLoad();
    if (m_Loading && waitLeft > 0.0 && !AdManager::Instance()->IsInterstitialLoaded())
        m_Loading->UpdateProgress(kWaitingProgress, static_cast<float>(waitLeft), nullptr);
    co_await Engine::WaitWhile([&clock] {
        return !AdManager::Instance()->IsInterstitialLoaded() &&
               clock.TimeSinceSceneLoad() < kInterstitialWaitSeconds;
    });
    InitFirebase();
    if (LeaderboardManager* leaderboard = LeaderboardManager::Instance())
        leaderboard->Configure();
    if (NotificationController* notifications = NotificationController::Instance())
        notifications->SetupNotificationsWithDelay(NotificationController::kStartUpDelaySeconds);

    if (m_Loading) {
        Engine::Completion loaded;
        m_Loading->UpdateProgress(100.f, 1.f, loaded.Callback());
        co_await loaded.Wait();
    }
    co_await Engine::WaitSeconds(0.5f);
    if (m_Transition) {
        BeginBackTransition();
        Engine::Completion shaded;
        m_Transition->Show(shaded.Callback());
        co_await shaded.Wait();
        EndBackTransition();
    }
    if (m_Loading)
        m_Loading->Hide();
    if (m_Menu)
        m_Menu->Show();
    // After a back release on the loading screen the app is on its way out: no banner for the
    // thanks screen, no second ad over the one the release showed.
    if (!m_Quitting)
        AdManager::Instance()->RequestBanner();
    if (!IsLeaving())
        AdManager::Instance()->ShowInterstitial();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackground();
    if (m_Transition)
        m_Transition->Hide(nullptr);
    m_Phase = FlowPhase::Playing;
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
    if (!anyFits && !m_CurrentTutorialData) {
        Logger::d("Start-up: no piece of the restored tray fits the restored board; game lost");
        m_Input->EnableTouch(false);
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
    m_LosingScore = m_Score->currentScore();
    for (int i = 0; i < 3; ++i)
        MoveBackBlock(i);
    {
        // The lost game is over on disk at once: a kill from here on starts a new game.
        PrefsBatch batch;
        m_Score->HandleLose();
        m_Spawner->HandleLose();
        CommitSettled(SettledGame::NewGame(m_Score->highScore()));
    }

    Engine::Completion greyedOut;
    StartFlowStep(*m_Board, m_Board->DoHandleLose(greyedOut.Callback()));
    co_await greyedOut.Wait();
    Logger::d({"Game lost with score", m_LosingScore, "highscore", m_Score->highScore()});
    // A back release during the wave shows the interstitial and quits after it, instead of the
    // lost game's own.
    EndBackTransition();

    if (!IsLeaving())
        AdManager::Instance()->ShowInterstitial();
    if (m_Highscore && m_LosingScore == m_Score->highScore()) {
        m_Phase = FlowPhase::Celebrating;
        Engine::Completion celebrated;
        m_Highscore->Show(celebrated.Callback());
        co_await celebrated.Wait();
    }
    m_Phase = FlowPhase::GameOver;
    if (m_GameOver) {
        m_GameOver->ConfigureData(m_LosingScore, m_Score->highScore());
        m_GameOver->Show();
    }
}

Engine::Routine GameManager::DoReplay() {
    m_State = GameState::Replaying;
    BeginBackTransition();
    {
        // The new game is on disk before the wave starts: a kill during it starts a new game.
        PrefsBatch batch;
        m_Spawner->Reset();
        m_Score->Reset();
        CommitSettled(SettledGame::NewGame(m_Score->highScore()));
    }
    Engine::Completion cleared;
    StartFlowStep(*m_Board, m_Board->DoReplay(cleared.Callback()));
    co_await cleared.Wait();
    ReplayCommonEnding();
    EndBackTransition();
}

Engine::Routine GameManager::DoReplayAfterGameOver() {
    BeginBackTransition();
    CommitSettled(SettledGame::NewGame(m_Score->highScore()));
    if (m_Transition) {
        Engine::Completion shaded;
        m_Transition->Show(shaded.Callback());
        co_await shaded.Wait();
    }
    m_Board->ResetAllElements();
    {
        PrefsBatch batch;
        m_Spawner->Reset();
        m_Score->Reset();
    }
    if (m_Transition)
        m_Transition->Hide(nullptr);
    ReplayCommonEnding();
    EndBackTransition();
}

void GameManager::ReplayCommonEnding() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackground();
    m_Input->EnableTouch(true);
    m_CanPlaceBlock = true;
    m_PlacingBlock = false;
    m_PlacedBlockCount = 0;
    m_Spawner->LoadSavedBlocks();
    m_Spawner->ShowBlocks();
    // A replay during a tutorial step dealt the step's piece away: put the step back.
    RestartTutorialStep();
    m_Phase = FlowPhase::Playing;
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
    Settle();
}

}  // namespace Tessel
