#pragma once
// The whole game on the headless backend, driven the way a player drives it: pointer events
// injected into the application, one per frame, at the screen positions the automation targets
// compute. A session owns its preferences store in a data folder of its own, so nothing touches
// the real user folder, and a second session on the same folder is the next start of the app.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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
#include "engine/platform/Resources.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Consts.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"

namespace Tessel::Testing {

// A fresh folder under the system temp folder, removed with its contents at destruction.
class TempDataDir {
public:
    TempDataDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessel-gameflow-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "cannot make a temp folder from " << pattern;
        m_Path = pattern;
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::string StorePath() const { return (m_Path / PrefsStore::kFileName).string(); }
    // Writes a value into the folder's store the way an earlier run of the app left it.
    void StoreString(const char* key, const std::string& value) const {
        PrefsStore store;
        store.Open(StorePath());
        store.SetString(key, value);
        store.Close();
    }

private:
    std::filesystem::path m_Path;
};

// One run of the app on `dataDir`: its store opened and attached (the tutorial marked as done),
// a headless backend, the application with a fixed seed, the scenes registered and "Boot"
// loaded. Destroying the session ends the app as a phone does (focus lost, pause, quit), then
// saves and closes the store. One session at a time: the store, the resource root and the
// game's singletons are global.
class GameSession {
public:
    // Frames a drag spends moving from the slot to its target, then the small moves at the target
    // that let the piece (which follows one frame behind the finger) settle over its cells.
    static constexpr int kDragMoveFrames = 8;
    static constexpr int kSettleFrames = 6;
    // More than any start-up, drop or lose routine needs at 60 frames per second.
    static constexpr int kFrameCap = 1200;

    explicit GameSession(const std::filesystem::path& dataDir, uint64_t seed = 1)
        : m_PreviousRoot(Engine::Resources::Root()) {
        Engine::Resources::SetRoot(TESSEL_SOURCE_DIR "/resources");
        m_Store.Open((dataDir / PrefsStore::kFileName).string());
        PrefsUtils::Attach(&m_Store);
        // A player who has been through the tutorial: these tests are about the game itself.
        if (!PrefsUtils::HasKey(Consts::PREFS_SHOWN_TUTORIAL))
            PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
        Engine::Application::Options options;
        options.seed = seed;
        m_App = std::make_unique<Engine::Application>(m_Backend, options);
        RegisterScenes(m_App->GetWorld());
        m_App->GetWorld().LoadScene(kBootSceneName);
        m_Targets = std::make_unique<GameTargets>(m_App->GetWorld());
    }

    ~GameSession() {
        m_Targets.reset();
        m_App.reset();
        PrefsUtils::Save();
        PrefsUtils::Detach();
        m_Store.Close();
        Engine::Resources::SetRoot(m_PreviousRoot);
    }

    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // --- the running game ------------------------------------------------------------------------
    Engine::World& World() { return m_App->GetWorld(); }
    Engine::Application& App() { return *m_App; }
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

    // --- frames ----------------------------------------------------------------------------------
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
    // Moves finger 0 from where it is to `to`, ending with settle moves there.
    void DragTo(Engine::Vec2 to) {
        const Engine::Vec2 from = m_Finger;
        for (int i = 1; i <= kDragMoveFrames; ++i)
            MoveTo(Engine::Lerp(from, to, static_cast<float>(i) / kDragMoveFrames));
        const Engine::Vec2 jitter{0.5f, 0.f};
        for (int i = 0; i < kSettleFrames; ++i)
            MoveTo(i % 2 == 0 ? to + jitter : to);
    }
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

    // --- what the game drew and played ---------------------------------------------------------
    // The null device the render pass drew the last frame on.
    const Engine::NullRenderDevice& Drawn() const {
        return static_cast<const Engine::NullRenderDevice&>(
            const_cast<Engine::HeadlessBackend&>(m_Backend).Renderer());
    }
    // File names of the clips started since the last call ("placed_failed.wav", ...).
    std::vector<std::string> TakeSounds() {
        return static_cast<Engine::NullAudioDevice&>(m_Backend.Audio()).TakePlayedFiles();
    }

private:
    std::string m_PreviousRoot;
    PrefsStore m_Store;
    Engine::HeadlessBackend m_Backend;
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

inline int CountOf(const std::vector<std::string>& list, const std::string& item) {
    int count = 0;
    for (const std::string& entry : list)
        count += entry == item ? 1 : 0;
    return count;
}

}  // namespace Tessel::Testing
