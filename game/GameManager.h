#pragma once
// The one scene component that owns the running game: its state machine, the start-up, lose and
// replay sequences, the select-drag-place cycle of a piece, and the app-level reactions to focus
// changes and the back key. Other components reach it as GameManager::Instance(), which is null
// when no game scene is loaded.
//
// The game flow: start-up, play, lose, replay and replay after a game over each run as one
// routine that the manager holds (during play, the routine is the placement in progress).
// Entering a flow stops the one before it and takes down its screens; every request (a button,
// the back key, a focus change) is checked against the current phase (game/GameFlow.h).
//
// Saving: the manager keeps the last settled moment of the game (board, tray with its deal count,
// both scores; game/SettledGame.h) and commits it at every settle point and every focus loss, so
// a kill at any frame finds either the moment before a drop or the moment after its result.

#include <functional>
#include <optional>
#include <vector>

#include "board/GridElement.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "foundation/Singleton.h"
#include "game/GameFlow.h"
#include "game/GameTypes.h"
#include "game/SettledGame.h"
#include "game/TutorialData.h"
#include "game/TutorialFlow.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Tessel {

class Block;
class BlockSpawner;
class Board;
class GUIGameOver;
class GUIHighscore;
class GUILoading;
class GUIMenu;
class GUIPausePopup;
class GUIRating;
class GUIThanks;
class GUITransition;
class PlayerInput;
class ScoreController;
class TutorialController;

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* kTypeName = "Tessel::GameManager";
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kRenderWidth = 720;
    // The longest the start-up waits for a first interstitial, counted from the scene load.
    static constexpr double kInterstitialWaitSeconds = 7.0;
    // Where the loading bar gets to (percent) by the end of a whole wait for an interstitial.
    static constexpr float kWaitingProgress = 95.f;
    static constexpr float kBreakWaveDelay = 0.07f;

    // Scene settings, wired by the scene builder before Awake.
    struct SceneRefs {
        Board* board = nullptr;
        BlockSpawner* spawner = nullptr;
        PlayerInput* input = nullptr;
        GUILoading* loading = nullptr;
        TutorialController* tutorial = nullptr;
        ScoreController* score = nullptr;
        GUIMenu* menu = nullptr;
        GUIGameOver* gameOver = nullptr;
        GUIHighscore* highscore = nullptr;
        GUIRating* rating = nullptr;
        GUIPausePopup* pausePopup = nullptr;
        Engine::Camera* camera = nullptr;
        GUITransition* transition = nullptr;
        GUIThanks* thankScreen = nullptr;
        Engine::Transform* gridTransform = nullptr;
        const GridElementTypeConfigures* gridElementTypeConfigures = nullptr;
        Engine::Transform* effectPlaneTransform = nullptr;
    };
    void SetSceneRefs(const SceneRefs& refs);

    // The live game manager of the loaded scene, or null: a query never creates one (a blank
    // manager has no board to run). Callers handle the null.
    static GameManager* Instance() { return Find(); }

    // --- read-only views for other components ------------------------------------------------
    Board* board() const { return m_Scene.board; }
    GUIGameOver* guiGameOver() const { return m_Scene.gameOver; }
    GUIMenu* header() const { return m_Scene.menu; }
    GUIRating* rating() const { return m_Scene.rating; }
    GUIPausePopup* pausePopup() const { return m_Scene.pausePopup; }
    TutorialController* tutorial() const { return m_Scene.tutorial; }
    const std::optional<TutorialData>& currentTutorialData() const { return m_CurrentTutorialData; }
    ScoreController* scoreController() const { return m_Scene.score; }
    BlockSpawner* spawner() const { return m_Scene.spawner; }
    PlayerInput* playerInput() const { return m_Scene.input; }
    Engine::Transform* effectPlaneTransform() const { return m_Scene.effectPlaneTransform; }
    const GridElementTypeConfigures* gridElementTypeConfigures() const {
        return m_Scene.gridElementTypeConfigures;
    }
    int placedBlockCount() const { return m_PlacedBlockCount; }
    bool firebaseInitialized() const { return m_FirebaseInitialized; }
    GameState State() const { return m_State; }
    TaskState GetTaskState() const { return m_TaskState; }
    bool IsPlacingBlock() const { return m_PlacingBlock; }
    // The phase of the flow in progress, and whether it takes a request.
    FlowPhase Phase() const { return m_Phase; }
    bool Accepts(FlowRequest request) const { return Tessel::Accepts(m_Phase, request); }
    // The lose routine is still running (the board's gray-out wave and what follows it).
    bool IsLosing() const {
        return m_Phase == FlowPhase::Losing || m_Phase == FlowPhase::Celebrating;
    }
    // The lose routine is playing the highscore celebration.
    bool IsShowingHighscore() const { return m_Phase == FlowPhase::Celebrating; }
    // The last settled moment, as the store holds it after the next commit.
    const SettledGame& settledGame() const { return m_Settled; }

    int losingScore() const { return m_LosingScore; }
    void losingScore(int score) { m_LosingScore = score; }
    ScreenType screenType() const { return m_ScreenType; }
    void screenType(ScreenType type) { m_ScreenType = type; }

    // --- game flow ----------------------------------------------------------------------------
    // The pause popup's replay: starts DoReplay where the phase takes it (during play, and over a
    // lost game, whose flow it cancels); ignored elsewhere, a running replay included.
    void Replay();
    // The game-over popup's replay: starts DoReplayAfterGameOver while that popup is up.
    void ReplayAfterGameOver();
    // Marks the game lost; the next frame starts the lose routine.
    void Lose();
    void CleanBoard();
    // Shows the pause popup where the phase takes a pause.
    void ShowPausePopup();
    void ShowRating();
    void MoveBackAllBlocks();
    void InitFacebook();
    // Asks Play services whether they are available: `resultCode` receives the status code
    // (0 before the query); true exactly when it is 0. A failing query logs and answers false.
    bool IsPlayServicesAvailable(int& resultCode);

    // --- the select-drag-place cycle, called by the touch input --------------------------------
    void SelectBlock(int index, Engine::Vec3 worldPos);
    void MoveBlock(int index, Engine::Vec3 worldPos);
    // The piece follows the finger. Where it would land is shown by UpdatePreview, every frame
    // the piece is held, from its cells as that frame draws them.
    void HandleMovingBlock(Block& block, Engine::Vec3 worldPos);
    // The landing preview of the held piece: the board cells under its cells as drawn now,
    // highlighted when they take it, with the lines the drop would complete. Run by the piece's
    // held listener after it moved each frame, so a resting finger, a flick and a release right
    // after a move all see where the piece really is. A piece pressed but not yet moved
    // previews nothing (a tap is refused). Redraws the board only when the cells under the
    // piece change.
    void UpdatePreview(Block& block);
    void UnselectBlock(int index, Engine::Vec3 worldPos, bool hasCanceled);
    void MoveBackBlock(int index);
    // True when some tray piece fits; dims the ones that do not.
    bool CheckAvailableSpaceForBlocks();
    void HighlightCheckingElements(const GridElementTypeData& typeData);
    void UnhighlightCheckingElements();
    // Takes the whole landing preview off the board: the cells under the piece and the lines
    // the drop would complete (a refused drop, a cancel, a focus loss).
    void UnpaintPreview();
    // Advances the tutorial when a step is active; nothing otherwise.
    void HandleTutorial();

    // The back key's quit, subscribed once per release to the ad manager's onClosedInterstitial
    // when the release showed an interstitial: the subscription `self` takes itself off and the
    // thanks-then-quit routine starts. A release that showed nothing quits through the thanks
    // screen at once.
    void HandleCloseInterstitial(Engine::Event<>::Id self);

    // The back key over a shown ad: the handler closes the ad as its own close does and answers
    // true, or answers false when no ad is showing. Back consults it before every other screen.
    // Set by the ad layer; with none, an ad that holds the focus takes the back key itself (the
    // game ignores back while it has no focus).
    using AdBackHandler = std::function<bool()>;
    void SetAdBackHandler(AdBackHandler handler) { m_AdBackHandler = std::move(handler); }
    int PendingQuitSubscriptions() const { return static_cast<int>(m_QuitSubscriptions.size()); }
    // The thanks-then-quit routine has started: the app is on its way out.
    bool IsQuitting() const { return m_Quitting; }
    // Quitting, or a back release's interstitial is up with the quit waiting for its close.
    bool IsLeaving() const { return m_Quitting || !m_QuitSubscriptions.empty(); }
    static constexpr float kThanksSeconds = 3.f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnFocusChanged(bool hasFocus) override;
    // The board's place for the new shape, as at start, and the tutorial's frame around it.
    void OnScreenResized() override;
    void Release() override;

private:
    // Tall screens leave room above the board; wide ones keep it centred.
    void PlaceBoard();
    // Stops the flow in progress (its routine and the steps it started on other components) and
    // takes down what it showed, then starts `routine` in `phase`.
    void EnterFlow(FlowPhase phase, Engine::Routine routine);
    void StopFlow();
    // Starts a long step of the current flow on another component (a board wave, a deal), so that
    // stopping the flow stops it too.
    void StartFlowStep(Engine::Component& on, Engine::Routine routine);
    // Drops a request that the phase does not take; true when it is taken.
    bool Take(FlowRequest request) const;
    bool HasSceneRefs() const;
    // Undo what a stopped placement or lose flow left half done.
    void UndoPlacement();
    void UndoLose();
    // Takes the live board, tray and scores as the settled moment and commits it.
    void Settle();
    // Commits `settled` (and every other pending write) as one moment.
    void CommitSettled(const SettledGame& settled);
    Engine::Routine DoStartUp();
    Engine::Routine DoLoseGame();
    Engine::Routine DoReplay();
    Engine::Routine DoReplayAfterGameOver();
    Engine::Routine DoPlaceBlock(int index);
    void ReplayCommonEnding();
    void RestartTutorialStep();
    TutorialFlow::Refs TutorialRefs();
    void InitFirebase();
    void HandleBackKey();
    // What one back release does: the dialog on top closes; otherwise, during a transition, the
    // release waits for its end; otherwise the quit (an interstitial, then the thanks screen).
    void Back();
    // Closes the dialog on top for the back key (a shown ad, the leaderboard, the rating popup,
    // the pause popup); false when none is open.
    bool CloseTopDialogOnBack();
    // Shows an interstitial and subscribes the quit to its close, or quits at once.
    void QuitThroughInterstitial();
    // A transition of the current flow starts or ends (the start-up's fade, a replay, the lost
    // game's wave): a back release during it waits, and is acted on at its end, before the flow's
    // next step. Entering a flow ends the one before's.
    void BeginBackTransition() { m_InBackTransition = true; }
    void EndBackTransition();
    // Acts on a waiting back release once no transition runs and the game has its focus.
    void TakeWaitingBack();
    Engine::Routine DoShowThanksThenQuit();
    void DropQuitSubscriptions();

    // Scene references, kept as the scene builder set them.
    SceneRefs m_Scene;

    int m_LosingScore = 0;
    ScreenType m_ScreenType = ScreenType::NORMAL;
    std::vector<GridElement*> m_CheckingElements;
    // The cells under the held piece this frame, before they are taken as the new preview.
    std::vector<GridElement*> m_PreviewCells;
    // The next preview must be worked out again even if the cells under the piece are the same
    // (a new pick-up, or the board changed under a held piece).
    bool m_PreviewStale = true;
    // The finger has moved since the piece was picked up (a tap without a move previews nothing).
    bool m_HeldPieceMoved = false;
    AdBackHandler m_AdBackHandler;
    std::vector<GridElement*> m_WillBreakElements;
    int m_BrokenLines = 0;
    bool m_CanPlaceBlock = false;
    bool m_PlacingBlock = false;
    int m_PlacedBlockCount = 0;
    std::optional<TutorialData> m_CurrentTutorialData;
    float m_UserRestingTime = 0.f;
    bool m_FirebaseInitialized = false;
    GameState m_State = GameState::StartUp;
    TaskState m_TaskState = TaskState::Idle;
    std::vector<Engine::Event<>::Id> m_QuitSubscriptions;
    bool m_Quitting = false;
    bool m_InBackTransition = false;
    bool m_BackWaiting = false;
    // Whether the app has focus: while another activity (an ad) holds it, the back key is
    // that activity's.
    bool m_HasFocus = true;

    FlowPhase m_Phase = FlowPhase::StartUp;
    Engine::RoutineHandle m_Flow;
    struct FlowStep {
        Engine::Component* on = nullptr;
        Engine::RoutineHandle routine;
    };
    std::vector<FlowStep> m_FlowSteps;
    Block* m_PlacingPiece = nullptr;  // taken from the tray, not yet back in the pool
    SettledGame m_Settled;
    bool m_HasSettled = false;  // m_Settled holds a moment of this run
};

}  // namespace Tessel
