#pragma once
// The whole game on the headless backend, driven the way a player drives it: pointer, key and
// focus events injected into the application, one per frame, at the screen positions the
// automation targets compute, with the finger gestures the automation scripts send.
//
// A session is one run of the app. Its preferences store lives in a data folder of its own (a
// second session on the same folder is the next start of the app) or in memory. Destroying it
// ends the app as a phone does (focus lost, pause, quit), then saves and closes the store. One
// session at a time: the store, the resource root, the analytics stand-in and the game's
// singletons are process-wide.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "app/automation/GameTargets.h"
#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "board/GridElementTypeConfigures.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/LocalClock.h"
#include "engine/input/FingerGesture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Consts.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "services/LogEvents.h"
#include "tests/support/ResourceRoot.h"
#include "tests/support/TempDir.h"

namespace Tessel::Testing {

struct SessionOptions {
    // Folder of the preferences store; empty: a store in memory that starts empty.
    std::filesystem::path dataDir = {};
    uint64_t seed = 1;
    // A returning player has been through the tutorial (marked so unless the store already
    // holds the mark); a first-time player starts with the tutorial.
    bool firstTimePlayer = false;
    // The stored sound and music switches before the start; none leaves the store as it is
    // (a switch never stored is on).
    std::optional<bool> sound = std::nullopt;
    std::optional<bool> music = std::nullopt;
    // Installs the analytics stand-in and reports Firebase ready, so usage events are recorded
    // (TakeEvents).
    bool recordAnalytics = false;
    // The local date and time when the session starts; it advances with the game's real time.
    // Fixed, so that no test reads the machine's clock (dates in logs, reminders, the rating's
    // days).
    Engine::LocalTime now = Engine::MakeLocalTime(2026, 5, 5, 10);
    Engine::HeadlessBackend::Options backend = {};
};

class GameSession {
public:
    // More than any start-up, drop or lose routine needs at 60 frames per second.
    static constexpr int kFrameCap = 1200;

    explicit GameSession(SessionOptions options = {}) : m_Backend(options.backend) {
        if (options.dataDir.empty())
            m_Store.OpenInMemory();
        else
            m_Store.Open((options.dataDir / PrefsStore::kFileName).string());
        PrefsUtils::Attach(&m_Store);
        if (!options.firstTimePlayer && !PrefsUtils::HasKey(Consts::PREFS_SHOWN_TUTORIAL))
            PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
        if (options.firstTimePlayer)
            PrefsUtils::DeleteKey(Consts::PREFS_SHOWN_TUTORIAL);
        if (options.sound)
            PrefsUtils::SetInt(Consts::PREFS_SOUND_SWITCH, *options.sound ? 1 : 0);
        if (options.music)
            PrefsUtils::SetInt(Consts::PREFS_MUSIC_SWITCH, *options.music ? 1 : 0);
        if (options.recordAnalytics) {
            m_Analytics = std::make_unique<Sdk::FirebaseAnalyticsStandIn>();
            Sdk::FirebaseAnalytics::Install(m_Analytics.get());
            LogEvents::SetFirebaseReadyCheck([] { return true; });
        }
        Engine::Application::Options appOptions;
        appOptions.seed = options.seed;
        m_App = std::make_unique<Engine::Application>(m_Backend, appOptions);
        m_App->GetWorld().GetLocalClock().SetStart(options.now);
        RegisterScenes(m_App->GetWorld());
        m_App->GetWorld().LoadScene(kBootSceneName);
        m_Targets = std::make_unique<GameTargets>(m_App->GetWorld());
    }
    // A returning player on a store in `dataDir`.
    explicit GameSession(const std::filesystem::path& dataDir, uint64_t seed = 1)
        : GameSession(SessionOptions{.dataDir = dataDir, .seed = seed}) {}

    ~GameSession() {
        m_Targets.reset();
        m_App.reset();
        if (m_Analytics) {
            LogEvents::SetFirebaseReadyCheck(nullptr);
            Sdk::FirebaseAnalytics::Install(nullptr);
        }
        PrefsUtils::Save();
        PrefsUtils::Detach();
        m_Store.Close();
    }

    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // --- the running game ------------------------------------------------------------------------
    Engine::World& World() { return m_App->GetWorld(); }
    Engine::Application& App() { return *m_App; }
    Engine::HeadlessBackend& Backend() { return m_Backend; }
    GameTargets& Targets() { return *m_Targets; }

    GameManager& Game() const {
        EXPECT_TRUE(GameManager::s_InstanceExists()) << "the game scene is not loaded";
        return *GameManager::Instance();
    }
    Board& GameBoard() const { return *Game().board(); }
    BlockSpawner& Spawner() const { return *Game().spawner(); }
    ScoreController& Score() const { return *Game().scoreController(); }
    PlayerInput& Input() const { return *Game().playerInput(); }
    Engine::EventSystem& Buttons() { return *World().FindComponent<Engine::EventSystem>(); }
    const GridElementTypeData& Colour(GridElementType type) const {
        return Game().gridElementTypeConfigures()->GetDataByType(type);
    }
    GridElement& Cell(int x, int y) const { return *GameBoard().GetElement(x, y); }
    void Fill(int x, int y, GridElementType type = GridElementType::Pink) {
        Cell(x, y).FillWithData(Colour(type));
    }
    uint64_t Frame() { return World().GetClock().FrameCount(); }
    // Puts a known piece into a tray slot (the deal count and colour counts stay as they are).
    void SetSlot(int slot, const std::string& id, BlockAngle angle = BlockAngle::ANGLE_0,
                 GridElementType type = GridElementType::Blue) {
        Spawner().ChangeBlock(slot, id, angle, type);
    }
    // Returns the slot's piece to the pool; the slot stays empty unless it was the last one.
    void EmptySlot(int slot) { Spawner().DespawnBlock(slot); }
    // One drop from a lost game: a checkerboard of cells and a tray of a single cell, the 3x3
    // square and a bar, where only the single cell fits. MakeTheLosingDrop (slot 0 at column 1, row
    // 0) takes it, and nothing fits after it.
    void SetUpOneDropFromLosing() {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if ((x + y) % 2 == 0)
                    Fill(x, y);
        SetSlot(0, "Block_1");
        SetSlot(1, "Block_9");
        SetSlot(2, "Block_4");
        RunFrames(15);
    }
    void MakeTheLosingDrop() { Drop(0, 1, 0); }

    // --- frames ----------------------------------------------------------------------------------
    void RunFrame() { m_App->RunFrame(); }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            m_App->RunFrame();
    }
    // Runs frames until `done()` holds after a frame (or already holds); false when `maxFrames`
    // frames ran without it.
    template <class Done>
    bool RunUntil(Done done, int maxFrames = kFrameCap) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            m_App->RunFrame();
        }
        return done();
    }
    // Start-up to the first frame that takes a drag.
    bool StartPlaying() {
        return RunUntil([this] { return m_Targets->ReadyForDrag(); });
    }
    // After a drop: until the next drag is taken or the lost game has settled.
    bool Settle() {
        return RunUntil([this] { return m_Targets->ReadyForDrag() || m_Targets->GameLost(); });
    }

    // --- input -----------------------------------------------------------------------------------
    // Delivered at the start of the next frame; `Touch` then runs that frame.
    void Inject(Engine::PointerEvent::Kind kind, Engine::Vec2 at, int finger = 0) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::Pointer;
        event.pointer = {kind, finger, at};
        m_App->Inject(event);
        if (finger == 0)
            m_Finger = at;
    }
    void Touch(Engine::PointerEvent::Kind kind, Engine::Vec2 at, int finger = 0) {
        Inject(kind, at, finger);
        m_App->RunFrame();
    }
    // Sends the gesture's events, one per frame.
    void Play(const Engine::FingerGesture& gesture) {
        for (const Engine::PointerEvent& event : gesture.Events())
            Touch(event.kind, event.position, event.fingerId);
    }
    // Finger 0 down at `at` (and kept down).
    void Press(Engine::Vec2 at) { Touch(Engine::PointerEvent::Kind::Down, at); }
    void MoveTo(Engine::Vec2 at) { Touch(Engine::PointerEvent::Kind::Move, at); }
    // Lifts finger 0 where it last was.
    void Lift() { Touch(Engine::PointerEvent::Kind::Up, m_Finger); }
    void InjectFocus(bool hasFocus) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::Focus;
        event.flag = hasFocus;
        m_App->Inject(event);
    }
    // The phone's back key going down (true) or up, delivered at the start of the next frame.
    void InjectBackKey(bool down) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::BackKey;
        event.flag = down;
        m_App->Inject(event);
    }
    void Focus(bool hasFocus) {
        InjectFocus(hasFocus);
        m_App->RunFrame();
    }

    Engine::Vec2 SlotPress(int slot) {
        const std::optional<Engine::Vec2> at = m_Targets->SlotPress(slot);
        EXPECT_TRUE(at.has_value()) << "slot " << slot << " holds no piece";
        return at.value_or(Engine::Vec2{});
    }
    // Finger position that holds the piece of `slot` with its first cell over (column, row).
    Engine::Vec2 Over(int slot, int column, int row) {
        const std::optional<Engine::Vec2> at = m_Targets->DragTarget(slot, column, row);
        EXPECT_TRUE(at.has_value()) << "no drag target for slot " << slot;
        return at.value_or(Engine::Vec2{});
    }
    // Moves finger 0 from where it is to `to` as a drag does, ending with the settle moves.
    void DragTo(Engine::Vec2 to) { Play(Engine::FingerGesture(m_Finger).MoveTo(to).Settle()); }
    // Presses on the slot and drags to `to`: the piece is held there, not released.
    void HoldAt(int slot, Engine::Vec2 to) {
        Press(SlotPress(slot));
        DragTo(to);
    }
    void HoldOver(int slot, int column, int row) { HoldAt(slot, Over(slot, column, row)); }
    void Drop(int slot, int column, int row) {
        HoldOver(slot, column, row);
        Lift();
    }
    // One drop chosen by the automation bot; false when no piece fits or the game did not settle.
    bool BotDrop() {
        const std::optional<PlannedDrop> drop = m_Targets->ChooseDrop();
        if (!drop)
            return false;
        Drop(drop->slot, drop->column, drop->row);
        return Settle();
    }

    // Centre on screen (render pixels, y down) of the drawn button object called `name`,
    // whether or not something covers it.
    std::optional<Engine::Vec2> ButtonCentre(std::string_view name) {
        std::optional<Engine::Vec2> centre;
        Engine::CanvasWalker walker;
        walker.Walk(World(), [&](const Engine::UiElement& element) {
            if (element.object->Name() == name &&
                element.object->GetComponent<Engine::Button>() != nullptr)
                centre = element.toScreen.Apply(element.rect.Center());
        });
        return centre;
    }
    // A finger down and up, a frame each, on the centre of the drawn button called `name`.
    void Tap(std::string_view name) {
        const std::optional<Engine::Vec2> at = ButtonCentre(name);
        ASSERT_TRUE(at.has_value()) << "no button \"" << name << "\" is drawn";
        Play(Engine::FingerGesture::Tap(*at));
    }

    // --- what the game did -----------------------------------------------------------------------
    // File names of the clips started since the last call ("placed_failed.wav", ...).
    std::vector<std::string> TakeSounds() {
        return static_cast<Engine::NullAudioDevice&>(m_Backend.Audio()).TakePlayedFiles();
    }
    // Usage events sent since the last call (the session must record analytics).
    std::vector<std::string> TakeEvents() {
        EXPECT_TRUE(m_Analytics) << "start the session with recordAnalytics to read its events";
        return m_Analytics ? m_Analytics->Recorder().TakeNames() : std::vector<std::string>{};
    }
    Sdk::FirebaseAnalyticsStandIn* Analytics() { return m_Analytics.get(); }

private:
    ScopedResourceRoot m_Root;
    PrefsStore m_Store;
    Engine::HeadlessBackend m_Backend;
    std::unique_ptr<Sdk::FirebaseAnalyticsStandIn> m_Analytics;
    std::unique_ptr<Engine::Application> m_App;
    std::unique_ptr<GameTargets> m_Targets;
    Engine::Vec2 m_Finger{};
};

// --- reading the game's state ------------------------------------------------------------------

// The filled cells as "x,y:type" in column-then-row order.
inline std::vector<std::string> FilledCells(const Board& board) {
    std::vector<std::string> cells;
    for (int x = 0; x < Board::GRID_SIZE; ++x) {
        for (int y = 0; y < Board::GRID_SIZE; ++y) {
            const GridElement* cell = board.GetElement(x, y);
            if (cell != nullptr && cell->HasData())
                cells.push_back(std::to_string(x) + "," + std::to_string(y) + ":" +
                                std::to_string(static_cast<int>(cell->typeData()->type)));
        }
    }
    return cells;
}

// A tray slot as "id@angle:type", "" when empty.
inline std::string DescribeSlot(const BlockSpawner& spawner, int slot) {
    const Block* block = spawner.GetBlock(slot);
    if (block == nullptr)
        return "";
    return block->Id() + "@" + std::to_string(static_cast<int>(block->blockAngle())) + ":" +
           std::to_string(static_cast<int>(block->typeData().type));
}

// Cells that show a highlight (under the held piece, or in a line the drop would complete).
inline std::vector<GridCoordinate> HighlightedCells(const Board& board) {
    std::vector<GridCoordinate> cells;
    for (int x = 0; x < Board::GRID_SIZE; ++x) {
        for (int y = 0; y < Board::GRID_SIZE; ++y) {
            const GridElementState state = board.GetElement(x, y)->state();
            if (state == GridElementState::EMPTY_HIGHLIGHT ||
                state == GridElementState::FILLED_HIGHLIGHT)
                cells.emplace_back(x, y);
        }
    }
    return cells;
}

inline int CountOf(const std::vector<std::string>& list, std::string_view item) {
    int count = 0;
    for (const std::string& entry : list)
        count += entry == item ? 1 : 0;
    return count;
}

}  // namespace Tessel::Testing
