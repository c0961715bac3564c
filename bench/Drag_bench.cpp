// One whole headless frame of the real game while the player drags a piece over a crowded board:
// input, the drag's highlight and line preview, routines, tweens, rendering. The finger moves
// every frame between two landing places that both complete three columns, so the fit, the
// highlight and the line search all run in every timed frame. Reports heap allocations per frame
// (the target is none).

#include <benchmark/benchmark.h>

#include <optional>

#include "app/Scenes.h"
#include "app/automation/GameTargets.h"
#include "bench/AllocationCounter.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "board/GridElementTypeConfigures.h"
#include "engine/app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "services/NotificationController.h"
#include "services/RemoteConfigure.h"

namespace {

using namespace Tessel;

constexpr int kStartUpFrameCap = 1200;
constexpr int kDragFrames = 8;
constexpr int kFetchFrameCap = 200000;
// Past the start-up's delayed one-off work (the notification set-up runs 15 s after the start),
// so the measured frames are steady play.
constexpr int kWarmUpFrames =
    static_cast<int>((Tessel::NotificationController::kStartUpDelaySeconds + 2.f) * 60.f);

void Pointer(Engine::Application& app, Engine::PointerEvent::Kind kind, Engine::Vec2 at) {
    Engine::BackendEvent event;
    event.kind = Engine::BackendEvent::Kind::Pointer;
    event.pointer = {kind, 0, at};
    app.Inject(event);
}

bool RemoteFetchAnswered() {
    return !RemoteConfigure::s_InstanceExists() || RemoteConfigure::Instance()->hasFetched;
}

int CellsShowingALine(const Board& board) {
    int count = 0;
    for (int x = 0; x < Board::GRID_SIZE; ++x)
        for (int y = 0; y < Board::GRID_SIZE; ++y)
            count += board.GetElement(x, y)->state() == GridElementState::FILLED_HIGHLIGHT;
    return count;
}

void BM_DragFrame(benchmark::State& state) {
    Logger::SetMinimumStderrLevel(Logger::Level::Warning);
    Engine::Resources::SetRoot(TESSEL_RESOURCE_DIR);
    PrefsUtils::Detach();  // an in-memory store: nothing is read from or written to disk
    PrefsUtils::DeleteAll();
    PrefsUtils::SetBool(Consts::PREFS_SHOWN_TUTORIAL,
                        true);  // a returning player: no tutorial step

    // No ad network in the priority lists (as remote configuration may set them): the ad
    // networks' own request and retry timers run every few seconds, not every frame, and would
    // blur the count of the game's per-frame work.
    PrefsUtils::SetString(Consts::PREFS_AD_PRIORITY_SETTINGS,
                          R"({"banner":[],"interstitial":[],"rewardedVideo":[]})");

    const uint64_t atStart = Bench::AllocationCount();
    // As `tessel --headless` runs: the render pass is skipped (BM_DragFrameRendered keeps it).
    Engine::HeadlessBackend::Options options;
    options.recordDraws = static_cast<bool>(state.range(0));
    Engine::HeadlessBackend backend(options);
    Engine::Application app(backend, {});
    RegisterScenes(app.GetWorld());
    app.GetWorld().LoadScene(kBootSceneName);
    GameTargets targets(app.GetWorld());
    for (int i = 0; i < kStartUpFrameCap && !targets.ReadyForDrag(); ++i)
        app.RunFrame();
    if (!targets.ReadyForDrag()) {
        state.SkipWithError("the game never became ready for a drag");
        return;
    }
    if (Bench::AllocationCount() == atStart) {
        state.SkipWithError("the allocation counter does not count: a zero would mean nothing");
        return;
    }

    // Every cell filled but a 4x3 hole at columns 2..5, rows 2..4: a 3x3 piece fits in it at
    // column 2 or 3, and either way completes its three columns.
    GameManager& game = *GameManager::Instance();
    Board& board = *game.board();
    const GridElementTypeData& pink =
        game.gridElementTypeConfigures()->GetDataByType(GridElementType::Pink);
    for (int x = 0; x < Board::GRID_SIZE; ++x)
        for (int y = 0; y < Board::GRID_SIZE; ++y)
            if (x < 2 || x > 5 || y < 2 || y > 4)
                board.GetElement(x, y)->FillWithData(pink);
    game.spawner()->ChangeBlock(0, "Block_9", BlockAngle::ANGLE_0, GridElementType::Blue);
    for (int i = 0; i < 15; ++i)
        app.RunFrame();

    const std::optional<Engine::Vec2> from = targets.SlotPress(0);
    const std::optional<Engine::Vec2> a = targets.DragTarget(0, 2, 2);
    const std::optional<Engine::Vec2> b = targets.DragTarget(0, 3, 2);
    if (!from || !a || !b) {
        state.SkipWithError("no screen positions for the drag");
        return;
    }
    Pointer(app, Engine::PointerEvent::Kind::Down, *from);
    app.RunFrame();
    for (int i = 1; i <= kDragFrames; ++i) {
        Pointer(app, Engine::PointerEvent::Kind::Move,
                Engine::Lerp(*from, *a, static_cast<float>(i) / kDragFrames));
        app.RunFrame();
    }
    bool atA = true;
    auto frame = [&] {
        atA = !atA;
        Pointer(app, Engine::PointerEvent::Kind::Move, atA ? *a : *b);
        app.RunFrame();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    // The remote configuration's fetch answers from another thread after real time; its answer
    // is start-up work too, so wait for it (frames are cheap: the cap is a few real seconds).
    for (int i = 0; i < kFetchFrameCap && !RemoteFetchAnswered(); ++i)
        frame();
    if (!RemoteFetchAnswered()) {
        state.SkipWithError("the remote configuration fetch never answered");
        return;
    }
    if (CellsShowingALine(board) != 3 * Board::GRID_SIZE - 9) {
        state.SkipWithError("the held piece does not preview its three columns");
        return;
    }

    const uint64_t before = Bench::AllocationCount();
    for (auto _ : state)
        frame();
    const uint64_t allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["line_cells"] = CellsShowingALine(board);

    Pointer(app, Engine::PointerEvent::Kind::Up, atA ? *a : *b);
    app.RunFrame();
}
// Argument 0: as the headless game runs (no render pass); 1: rendering into the recording null
// device, the cost a windowed frame adds before the GPU.
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->ArgName("rendered")->Unit(benchmark::kMicrosecond);

}  // namespace
