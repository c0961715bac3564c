#include "game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/routine/Waits.h"
#include "foundation/Logger.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"
#include "game/TutorialController.h"
#include "game/TutorialFlow.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"
#include "screens/GUITransition.h"
#include "sdk/facebook/FacebookSdk.h"
#include "sdk/firebase/FirebaseApp.h"
#include "services/LeaderboardManager.h"
#include "services/LogEvents.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {
// Working lists hold at most a board's worth of cells; reserving once keeps drags allocation-free.
constexpr size_t kMaxCells = 64;
}  // namespace

void GameManager::SetSceneRefs(const SceneRefs& refs) {
    m_Board = refs.board;
    m_Spawner = refs.spawner;
    m_Input = refs.input;
    m_Loading = refs.loading;
    m_Tutorial = refs.tutorial;
    m_Score = refs.score;
    m_Menu = refs.menu;
    m_GameOver = refs.gameOver;
    m_Highscore = refs.highscore;
    m_Rating = refs.rating;
    m_PausePopup = refs.pausePopup;
    m_Camera = refs.camera;
    m_Transition = refs.transition;
    m_ThankScreen = refs.thankScreen;
    m_GridTrans = refs.gridTransform;
    m_GridElementTypeConfigures = refs.gridElementTypeConfigures;
    m_EffectPlaneTransform = refs.effectPlaneTransform;
}

// --- lifecycle ----------------------------------------------------------------------------------

void GameManager::Awake() {
    Singleton::Awake();
    if (IsDestroyed())
        return;  // a second game manager in the scene: the first one stays

    m_State = GameState::StartUp;
    m_TaskState = TaskState::Idle;
    GetWorld().GetClock().SetTargetFrameRate(kTargetFrameRate);

    // Render 720 pixels wide; the height follows the screen's shape.
    if (Engine::Platform* platform = GetWorld().GetPlatform()) {
        const Engine::Vec2 screen = platform->ScreenSize();
        const float aspect = screen.y > 0.f ? screen.x / screen.y : 9.f / 16.f;
        const int height = static_cast<int>(static_cast<float>(kRenderWidth) / aspect);
        platform->SetRenderResolution(kRenderWidth, height, true);
    }
    m_CheckingElements.reserve(kMaxCells);
    m_WillBreakElements.reserve(kMaxCells);
    Logger::SetCrashLogGate(&LogEvents::IsFirebaseReady);
    InitFacebook();
}

void GameManager::Start() {
    // Tall screens leave room above the board; wide ones keep it centred.
    if (m_Board == nullptr)
        return;
    const Engine::Platform* platform = GetWorld().GetPlatform();
    const Engine::Vec2 screen = platform ? platform->ScreenSize() : Engine::Vec2{9.f, 16.f};
    const float aspect = screen.y > 0.f ? screen.x / screen.y : 0.5f;
    m_Board->GetTransform().SetLocalPosition(aspect > 0.5f ? Engine::Vec3{0.f, 1.05f, 0.f}
                                                           : Engine::Vec3{});
}

void GameManager::Update() {
    if (m_State == GameState::Lose && m_TaskState == TaskState::Idle) {
        StartRoutine(DoLoseGame());
    } else if (m_State == GameState::StartUp && m_TaskState == TaskState::Idle) {
        StartRoutine(DoStartUp());
    }
    HandleBackKey();
}

void GameManager::Release() {
    Logger::SetCrashLogGate(nullptr);
    m_CheckingElements.clear();
    m_WillBreakElements.clear();
    SetSceneRefs({});
}

void GameManager::InitFacebook() {
    Sdk::FacebookSdk& facebook = Sdk::FacebookSdk::Get();
    if (facebook.IsInitialized()) {
        facebook.ActivateApp();
    } else {
        facebook.Init([] {
            Sdk::FacebookSdk::Get().ActivateApp();
            LogEvents::FlushEarlyEvents();  // "Open_app" was logged before the SDK was ready
        });
    }
}

void GameManager::InitFirebase() {
    // The answer arrives on the main thread in a later frame; by then this manager may be gone
    // (a scene reload), so look it up instead of capturing it.
    Sdk::FirebaseApp::Get().CheckAndFixDependenciesAsync([](Sdk::DependencyStatus status) {
        GameManager* game = GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
        if (game == nullptr)
            return;
        if (status == Sdk::DependencyStatus::Available) {
            Logger::d("Firebase ready to use");
            game->m_FirebaseInitialized = true;
            LogEvents::FlushEarlyEvents();
            return;
        }
        const std::string message = fmt::format("Could not resolve all Firebase dependencies: {}",
                                                Sdk::DependencyStatusName(status));
        Logger::e(message);
        Logger::e({"Exception:", message});
    });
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

    bool boardConfigured = false;
    bool spawnerConfigured = false;
    m_Board->StartRoutine(m_Board->DoConfigure([&boardConfigured] { boardConfigured = true; }));
    m_Spawner->StartRoutine(
        m_Spawner->DoConfigure([&spawnerConfigured] { spawnerConfigured = true; }));
    co_await Engine::WaitUntil([&] { return boardConfigured && spawnerConfigured; });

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
    CheckAvailableSpaceForBlocks();  // only dims the pieces that do not fit

    // The wait for a first interstitial (at most kInterstitialWaitSeconds after the scene load)
    // belongs to the ad manager, which this build does not have: nothing can load, so there is
    // nothing to wait for.
    InitFirebase();
    if (LeaderboardManager* leaderboard = LeaderboardManager::Instance())
        leaderboard->Configure();

    if (m_Loading) {
        bool loading = true;
        m_Loading->UpdateProgress(100.f, 1.f, [&loading] { loading = false; });
        co_await Engine::WaitWhile([&] { return loading; });
    }
    co_await Engine::WaitSeconds(0.5f);
    if (m_Transition) {
        bool showing = true;
        m_Transition->Show([&showing] { showing = false; });
        co_await Engine::WaitWhile([&] { return showing; });
    }
    if (m_Loading)
        m_Loading->Hide();
    if (m_Menu)
        m_Menu->Show();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackground();
    if (m_Transition)
        m_Transition->Hide(nullptr);
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
}

Engine::Routine GameManager::DoLoseGame() {
    m_TaskState = TaskState::Running;
    m_Losing = true;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PauseBackground();
        sound->PlayLose();
    }
    m_LosingScore = m_Score->currentScore();
    for (int i = 0; i < 3; ++i)
        MoveBackBlock(i);
    m_Score->HandleLose();
    m_Spawner->HandleLose();

    bool loseAnimating = true;
    m_Board->StartRoutine(m_Board->DoHandleLose([&loseAnimating] { loseAnimating = false; }));
    co_await Engine::WaitWhile([&] { return loseAnimating; });
    Logger::d({"Game lost with score", m_LosingScore, "highscore", m_Score->highScore()});

    // An interstitial would show here; there is no ad manager in this build.
    if (m_Highscore && m_LosingScore == m_Score->highScore()) {
        m_ShowingHighscore = true;
        m_Highscore->Show([this] { m_ShowingHighscore = false; });
        co_await Engine::WaitWhile([this] { return m_ShowingHighscore; });
    }
    if (m_GameOver) {
        m_GameOver->ConfigureData(m_LosingScore, m_Score->highScore());
        m_GameOver->Show();
    }
    m_Losing = false;
}

Engine::Routine GameManager::DoReplay() {
    m_State = GameState::Replaying;
    m_Spawner->Reset();
    m_Score->Reset();
    bool animatingReplay = true;
    m_Board->StartRoutine(m_Board->DoReplay([&animatingReplay] { animatingReplay = false; }));
    co_await Engine::WaitWhile([&] { return animatingReplay; });
    ReplayCommonEnding();
}

Engine::Routine GameManager::DoReplayAfterGameOver() {
    if (m_Transition) {
        bool showing = true;
        m_Transition->Show([&showing] { showing = false; });
        co_await Engine::WaitWhile([&] { return showing; });
    }
    m_Board->ResetAllElements();
    m_Spawner->Reset();
    m_Score->Reset();
    if (m_Transition)
        m_Transition->Hide(nullptr);
    ReplayCommonEnding();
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
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
}

void GameManager::Replay() {
    if (m_State == GameState::Replaying)
        return;
    StartRoutine(DoReplay());
}

void GameManager::ReplayAfterGameOver() {
    StartRoutine(DoReplayAfterGameOver());
}

void GameManager::Lose() {
    m_State = GameState::Lose;
    m_TaskState = TaskState::Idle;
}

void GameManager::CleanBoard() {
    m_Board->ResetAllElements();
}

void GameManager::MoveBackAllBlocks() {
    for (int i = 0; i < 3; ++i)
        MoveBackBlock(i);
}

// --- app events ---------------------------------------------------------------------------------

void GameManager::OnFocusChanged(bool hasFocus) {
    if (hasFocus) {
        Logger::d({"OnApplicationFocus", hasFocus, "screenType", ToString(m_ScreenType)});
        m_ScreenType = ScreenType::NORMAL;
        if (m_State == GameState::Playing) {
            for (int i = 0; i < 3; ++i)
                MoveBackBlock(i);
            m_Input->EnableTouch(true);
        }
        return;
    }
    if (m_State == GameState::Playing) {
        m_Board->SaveBoardData();
        m_Spawner->SaveBlocks();
    }
}

void GameManager::HandleBackKey() {
    if (!GetWorld().GetInput().BackKeyUp())
        return;
    // The back key first shows an interstitial; there is no ad manager yet, so nothing shows.
    // Each release subscribes once more: the next interstitial that closes ends the app.
    ++m_QuitSubscriptions;
}

void GameManager::HandleCloseInterstitial() {
    const int subscriptions = std::exchange(m_QuitSubscriptions, 0);
    for (int i = 0; i < subscriptions; ++i)
        StartRoutine(DoShowThanksThenQuit());
}

Engine::Routine GameManager::DoShowThanksThenQuit() {
    if (m_ThankScreen)
        m_ThankScreen->Show();
    co_await Engine::WaitSeconds(kThanksSeconds);
    Logger::d("Quit game!!!");
    if (Engine::Platform* platform = GetWorld().GetPlatform())
        platform->Quit();
}

TutorialFlow::Refs GameManager::TutorialRefs() {
    return {m_Tutorial,          m_Board, m_Spawner, &m_CurrentTutorialData, &m_CheckingElements,
            &m_WillBreakElements};
}

void GameManager::HandleTutorial() {
    if (m_Tutorial == nullptr)
        return;
    TutorialFlow::HandleTutorial(TutorialRefs());
}

void GameManager::RestartTutorialStep() {
    if (m_Tutorial == nullptr)
        return;
    TutorialFlow::RestartTutorialStep(TutorialRefs());
}

}  // namespace Tessel
