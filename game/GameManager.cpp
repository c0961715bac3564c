#include "game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/routine/Waits.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"
#include "game/TutorialController.h"
#include "game/TutorialFlow.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"
#include "screens/GUITransition.h"
#include "sdk/facebook/FacebookSdk.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playservices/PlayServices.h"
#include "services/LeaderboardManager.h"
#include "services/LogEvents.h"
#include "services/RemoteConfigure.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {
// Working lists hold at most a board's worth of cells; reserving once keeps drags allocation-free.
constexpr size_t kMaxCells = 64;
}  // namespace

void GameManager::SetSceneRefs(const SceneRefs& refs) {
    m_Scene = refs;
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
    if (AdManager* ads = AdManager::Instance()) {
        ads->Init();
        ads->RequestInterstitial();
    }
    if (!HasSceneRefs())
        Logger::e(
            "GameManager: no board, spawner, input or score controller is set (SetSceneRefs "
            "before the first frame); the game does not start");
}

void GameManager::Start() {
    PlaceBoard();
}

void GameManager::OnScreenResized() {
    PlaceBoard();
    if (m_Scene.tutorial != nullptr && m_Scene.board != nullptr && m_Scene.spawner != nullptr)
        TutorialFlow::ReframeTutorialStep(TutorialRefs());
}

void GameManager::PlaceBoard() {
    if (m_Scene.board == nullptr)
        return;
    const Engine::Platform* platform = GetWorld().GetPlatform();
    const Engine::Vec2 screen = platform ? platform->ScreenSize() : Engine::Vec2{9.f, 16.f};
    const float aspect = screen.y > 0.f ? screen.x / screen.y : 0.5f;
    m_Scene.board->GetTransform().SetLocalPosition(aspect > 0.5f ? Engine::Vec3{0.f, 1.05f, 0.f}
                                                                 : Engine::Vec3{});
}

void GameManager::Update() {
    if (!HasSceneRefs())
        return;  // reported once at Awake
    if (m_State == GameState::Lose && m_TaskState == TaskState::Idle) {
        EnterFlow(FlowPhase::Losing, DoLoseGame());
    } else if (m_State == GameState::StartUp && m_TaskState == TaskState::Idle) {
        EnterFlow(FlowPhase::StartUp, DoStartUp());
    }
    HandleBackKey();
}

bool GameManager::HasSceneRefs() const {
    return m_Scene.board != nullptr && m_Scene.spawner != nullptr && m_Scene.input != nullptr &&
           m_Scene.score != nullptr;
}

void GameManager::Release() {
    Logger::SetCrashLogGate(nullptr);
    DropQuitSubscriptions();  // the ad manager outlives the game scene
    m_FlowSteps.clear();
    m_PlacingPiece = nullptr;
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
        GameManager* game = GameManager::Instance();
        if (game == nullptr)
            return;
        if (status == Sdk::DependencyStatus::Available) {
            Logger::d("Firebase ready to use");
            game->m_FirebaseInitialized = true;
            LogEvents::FlushEarlyEvents();
            // The one remote fetch of this launch; what it stores is used from the next one.
            if (RemoteConfigure* remote = RemoteConfigure::Instance()) {
                remote->hasFetched = false;
                remote->FetchData();
            }
            return;
        }
        const std::string message = fmt::format("Could not resolve all Firebase dependencies: {}",
                                                Sdk::DependencyStatusName(status));
        Logger::e(message);
        Logger::e({"Exception:", message});
    });
}

bool GameManager::Take(FlowRequest request) const {
    if (Accepts(request))
        return true;
    Logger::d({"Game flow:", ToString(request), "is not taken during", ToString(m_Phase)});
    return false;
}

void GameManager::Replay() {
    if (Take(FlowRequest::Replay))
        EnterFlow(FlowPhase::Replaying, DoReplay());
}

void GameManager::ReplayAfterGameOver() {
    if (Take(FlowRequest::GameOverReplay))
        EnterFlow(FlowPhase::ReplayingAfterGameOver, DoReplayAfterGameOver());
}

void GameManager::Lose() {
    m_State = GameState::Lose;
    m_TaskState = TaskState::Idle;
}

void GameManager::ShowPausePopup() {
    if (m_Scene.pausePopup == nullptr) {
        Logger::e("GameManager: pause requested but the scene has no pause popup");
        return;
    }
    if (Take(FlowRequest::Pause))
        m_Scene.pausePopup->Show();
}

void GameManager::ShowRating() {
    if (m_Scene.rating == nullptr) {
        Logger::e("GameManager: rating requested but the scene has no rating popup");
        return;
    }
    m_Scene.rating->Show();
}

bool GameManager::IsPlayServicesAvailable(int& resultCode) {
    resultCode = 0;
    try {
        resultCode = Sdk::PlayServices::Get().IsGooglePlayServicesAvailable();
        Logger::d({"Is Play Service Available: ", resultCode});
        return resultCode == Sdk::PlayServices::kSuccess;
    } catch (const std::exception& error) {
        Logger::e({"IsPlayServiceAvailable Exception: ", error.what()});
        return false;
    }
}

void GameManager::CleanBoard() {
    m_Scene.board->ResetAllElements();
}

void GameManager::MoveBackAllBlocks() {
    for (int i = 0; i < 3; ++i)
        MoveBackBlock(i);
}

// --- app events ---------------------------------------------------------------------------------

void GameManager::OnFocusChanged(bool hasFocus) {
    m_HasFocus = hasFocus;
    if (hasFocus) {
        Logger::d({"OnApplicationFocus", hasFocus, "screenType", ToString(m_ScreenType)});
        switch (m_ScreenType) {
            case ScreenType::SHOWING_ADS:
                AdManager::Instance()->RequestInterstitial();  // the shown one is spent
                m_ScreenType = ScreenType::NORMAL;
                break;
            case ScreenType::CLICKED_ADS:
                // Back from the advertiser: a clicked interstitial is spent like a closed one,
                // so the next is asked for unless one is loaded (or loading) already.
                if (!AdManager::Instance()->IsInterstitialLoaded())
                    AdManager::Instance()->RequestInterstitial();
                m_ScreenType = ScreenType::NORMAL;
                break;
            case ScreenType::RATING:
            case ScreenType::POLICY:
            case ScreenType::LEADERBOARD:
                m_ScreenType = ScreenType::NORMAL;
                break;
            case ScreenType::NORMAL:
                // Back from another app: an interstitial greets the player, once start-up is over.
                if (m_State != GameState::StartUp)
                    AdManager::Instance()->ShowInterstitial();
                break;
        }
        if (m_State == GameState::Playing && m_Scene.input != nullptr) {
            for (int i = 0; i < 3; ++i)
                MoveBackBlock(i);
            m_Scene.input->EnableTouch(true);
        }
        return;
    }
    // A phone may kill the app at any moment from here on: put the last settled moment on disk,
    // in every phase. At rest during play the live game is that moment (a held piece is still
    // in its slot); during a placement, a lose or a replay it is the one kept from before.
    if (m_Phase == FlowPhase::Playing && !m_PlacingBlock && m_State == GameState::Playing &&
        HasSceneRefs()) {
        Settle();
    } else if (m_HasSettled) {
        CommitSettled(m_Settled);
    } else {
        PrefsUtils::Save();
    }
}

bool GameManager::CloseTopDialogOnBack() {
    // Top first, as a phone's back closes the dialog in front before anything else.
    if (m_AdBackHandler && m_AdBackHandler())
        return true;  // a shown ad closed as its own close does
    if (GetWorld().FindComponent<Sdk::LeaderboardScreen>() != nullptr)
        return true;  // the leaderboard closes itself on back, as its close button does
    if (m_Scene.rating != nullptr && m_Scene.rating->IsShown()) {
        m_Scene.rating->RemindLaterPressed();
        return true;
    }
    if (m_Scene.pausePopup != nullptr && m_Scene.pausePopup->IsShown()) {
        m_Scene.pausePopup->Resume();
        return true;
    }
    if (GUIQuit* quit = GetWorld().FindComponent<GUIQuit>(); quit != nullptr && quit->IsShown()) {
        quit->Resume();  // back answers "no"
        return true;
    }
    return false;
}

void GameManager::HandleBackKey() {
    TakeWaitingBack();
    if (!GetWorld().GetInput().BackKeyUp() || !m_HasFocus || m_Quitting)
        return;
    Back();
}

void GameManager::Back() {
    if (CloseTopDialogOnBack())
        return;
    if (m_InBackTransition) {
        // A press in the few frames of a transition is the player's all the same.
        Logger::d({"Back key: waits for the end of the transition in", ToString(m_Phase)});
        m_BackWaiting = true;
        return;
    }
    QuitThroughInterstitial();
}

void GameManager::EndBackTransition() {
    m_InBackTransition = false;
    TakeWaitingBack();
}

void GameManager::TakeWaitingBack() {
    if (!m_BackWaiting || m_InBackTransition || !m_HasFocus)
        return;
    m_BackWaiting = false;
    if (!m_Quitting)
        Back();
}

void GameManager::QuitThroughInterstitial() {
    AdManager* ads = AdManager::Instance();
    const bool showsInterstitial = ads->IsInterstitialLoaded();
    ads->ShowInterstitial();
    if (!showsInterstitial) {
        // Nothing will close, so waiting for a close would never quit: say thanks and go now.
        StartRoutine(DoShowThanksThenQuit());
        return;
    }
    // Each release subscribes once more; each subscription takes itself off when it runs.
    auto self = std::make_shared<Engine::Event<>::Id>(0);
    *self = ads->onClosedInterstitial.Add([this, self] { HandleCloseInterstitial(*self); });
    m_QuitSubscriptions.push_back(*self);
}

void GameManager::HandleCloseInterstitial(Engine::Event<>::Id self) {
    if (AdManager::s_InstanceExists())
        AdManager::Instance()->onClosedInterstitial.Remove(self);
    std::erase(m_QuitSubscriptions, self);
    StartRoutine(DoShowThanksThenQuit());
}

void GameManager::DropQuitSubscriptions() {
    if (AdManager::s_InstanceExists()) {
        for (Engine::Event<>::Id id : m_QuitSubscriptions)
            AdManager::Instance()->onClosedInterstitial.Remove(id);
    }
    m_QuitSubscriptions.clear();
}

Engine::Routine GameManager::DoShowThanksThenQuit() {
    if (m_Quitting)
        co_return;  // a second close or release while the thanks screen shows
    m_Quitting = true;
    if (m_Scene.thankScreen)
        m_Scene.thankScreen->Show();
    // The thanks screen is the app's last: no banner under or over it.
    AdManager::Instance()->HideBanner();
    co_await Engine::WaitSeconds(kThanksSeconds);
    Logger::d("Quit game!!!");
    if (Engine::Platform* platform = GetWorld().GetPlatform())
        platform->Quit();
}

TutorialFlow::Refs GameManager::TutorialRefs() {
    return {m_Scene.tutorial,       m_Scene.board,       m_Scene.spawner,
            &m_CurrentTutorialData, &m_CheckingElements, &m_WillBreakElements};
}

void GameManager::HandleTutorial() {
    if (m_Scene.tutorial == nullptr)
        return;
    TutorialFlow::HandleTutorial(TutorialRefs());
}

void GameManager::RestartTutorialStep() {
    if (m_Scene.tutorial == nullptr)
        return;
    TutorialFlow::RestartTutorialStep(TutorialRefs());
}

}  // namespace Tessel
