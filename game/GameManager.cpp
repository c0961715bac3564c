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
#include "sdk/facebook/FacebookSdk.h"
#include "sdk/firebase/FirebaseApp.h"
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
    m_Score = refs.score;
    m_Camera = refs.camera;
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
        facebook.Init([] { Sdk::FacebookSdk::Get().ActivateApp(); });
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
    LogEvents::Log("Open_app");
    m_PlacedBlockCount = 0;

    bool boardConfigured = false;
    bool spawnerConfigured = false;
    m_Board->StartRoutine(m_Board->DoConfigure([&boardConfigured] { boardConfigured = true; }));
    m_Spawner->StartRoutine(
        m_Spawner->DoConfigure([&spawnerConfigured] { spawnerConfigured = true; }));
    co_await Engine::WaitUntil([&] { return boardConfigured && spawnerConfigured; });

    m_Spawner->ShowBlocks();
    m_Input->Configure();
    m_CheckingElements.clear();
    m_WillBreakElements.clear();
    m_BrokenLines = 0;

    m_Score->LoadSavedData();
    HandleTutorial();
    m_Board->LoadBoardData();
    m_Spawner->LoadSavedBlocks();
    m_Spawner->ShowBlocks();
    CheckAvailableSpaceForBlocks();  // only dims the pieces that do not fit

    InitFirebase();
    co_await Engine::WaitSeconds(0.5f);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackground();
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
    m_Board->ResetAllElements();
    m_Spawner->Reset();
    m_Score->Reset();
    ReplayCommonEnding();
    co_return;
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
    co_await Engine::WaitSeconds(kThanksSeconds);
    Logger::d("Quit game!!!");
    if (Engine::Platform* platform = GetWorld().GetPlatform())
        platform->Quit();
}

void GameManager::HandleTutorial() {}

}  // namespace Tessel
