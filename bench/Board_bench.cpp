// The board's two hot paths: the line search that runs in every frame a dragged piece moves,
// and the fit test that runs for every tray piece after each placement; on the live board and
// on the plain board model.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/BlockConfigures.h"
#include "board/BlockPrefabs.h"
#include "board/Board.h"
#include "board/BoardModel.h"
#include "board/GridElement.h"
#include "board/LineSearch.h"
#include "engine/platform/Resources.h"
#include "tests/board/BoardTestFixture.h"
#include "tests/support/ResourceRoot.h"

namespace {

using Tessel::GridCoordinate;
using Tessel::GridElement;
using Tessel::GridElementType;
using Tessel::Testing::BoardWorld;

std::vector<GridCoordinate> Square3(int x0, int y0) {
    std::vector<GridCoordinate> cells;
    for (int x = x0; x < x0 + 3; ++x)
        for (int y = y0; y < y0 + 3; ++y)
            cells.emplace_back(x, y);
    return cells;
}

// Every cell filled except a 3x3 hole: the 3x3 piece in the hole completes three rows and three
// columns (the most lines a 9-cell piece can make), so every pass runs its full work.
void BM_HandleBreakingElements_Square3CompletesSixLines(benchmark::State& state) {
    BoardWorld w;
    w.Configure();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (x < 2 || x > 4 || y < 2 || y > 4)
                w.Fill(x, y, GridElementType::Pink);
    const std::vector<GridElement*> checking = w.Checking(Square3(2, 2));
    const auto& data = w.Colour(GridElementType::Blue);
    int lines = 0;
    for (auto _ : state) {
        const auto& result = w.board->HandleBreakingElements(checking, data, lines);
        benchmark::DoNotOptimize(result.data());
    }
    if (lines != 6)
        state.SkipWithError("expected six complete lines");
}
BENCHMARK(BM_HandleBreakingElements_Square3CompletesSixLines);

// A crowded board (random, 75 % full) where the piece completes nothing: every pass is an
// incomplete line that gives its orders back.
void BM_HandleBreakingElements_Square3CrowdedNoLine(benchmark::State& state) {
    BoardWorld w;
    w.Configure();
    std::mt19937 random(11);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x < 3 || x > 5 || y < 3 || y > 5) && random() % 4 != 0)
                w.Fill(x, y);
    const std::vector<GridElement*> checking = w.Checking(Square3(3, 3));
    const auto& data = w.Colour(GridElementType::Blue);
    int lines = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.board->HandleBreakingElements(checking, data, lines).data());
    }
}
BENCHMARK(BM_HandleBreakingElements_Square3CrowdedNoLine);

// The whole per-move preview the placement flow runs: unhighlight all, highlight the cells
// under the piece, search.
void BM_PreviewFrame_Square3CompletesSixLines(benchmark::State& state) {
    BoardWorld w;
    w.Configure();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (x < 2 || x > 4 || y < 2 || y > 4)
                w.Fill(x, y, GridElementType::Pink);
    std::vector<GridElement*> checking;
    checking.reserve(9);
    for (const GridCoordinate& c : Square3(2, 2))
        checking.push_back(&w.Cell(c.x, c.y));
    const auto& data = w.Colour(GridElementType::Blue);
    int lines = 0;
    for (auto _ : state) {
        w.board->UnhighlightAllElements();
        for (GridElement* cell : checking)
            cell->Highlight(data);
        benchmark::DoNotOptimize(w.board->HandleBreakingElements(checking, data, lines).data());
    }
}
BENCHMARK(BM_PreviewFrame_Square3CompletesSixLines);

// Half of the cells filled at random (seeded); the fit test for live pieces of the shipped
// catalogue at the given angle.
void FitOnHalfFullBoard(benchmark::State& state, const char* id, Tessel::BlockAngle angle) {
    BoardWorld w;
    w.Configure();
    Tessel::BlockConfigures catalogue;
    {
        Tessel::Testing::ScopedResourceRoot shipped;
        catalogue.LoadFromResources();
    }
    Tessel::Block& piece =
        *Tessel::BlockPrefabs::Build(w.world, nullptr, catalogue.GetBlockById(id), {})
             .GetComponent<Tessel::Block>();
    piece.Configure(angle);

    std::vector<int> cells(64);
    for (int i = 0; i < 64; ++i)
        cells[i] = i;
    std::shuffle(cells.begin(), cells.end(), std::mt19937(5));
    for (int i = 0; i < 32; ++i)
        w.Fill(cells[i] / 8, cells[i] % 8);
    bool fits = false;
    for (auto _ : state) {
        fits = w.board->CheckIfAvailableForBlock(piece);
        benchmark::DoNotOptimize(fits);
    }
    state.SetLabel(fits ? "fits" : "fits nowhere");
}

void BM_CheckIfAvailableForBlock_HalfFull_Square3(benchmark::State& state) {
    FitOnHalfFullBoard(state, "Block_9", Tessel::BlockAngle::ANGLE_0);
}
BENCHMARK(BM_CheckIfAvailableForBlock_HalfFull_Square3);

void BM_CheckIfAvailableForBlock_HalfFull_Bar5At90(benchmark::State& state) {
    FitOnHalfFullBoard(state, "Block_11_5", Tessel::BlockAngle::ANGLE_90);
}
BENCHMARK(BM_CheckIfAvailableForBlock_HalfFull_Bar5At90);

void BM_CheckIfAvailableForBlock_HalfFull_LargeCornerAt180(benchmark::State& state) {
    FitOnHalfFullBoard(state, "Block_13_2", Tessel::BlockAngle::ANGLE_180);
}
BENCHMARK(BM_CheckIfAvailableForBlock_HalfFull_LargeCornerAt180);

void BM_CheckIfAvailableForBlock_HalfFull_Single(benchmark::State& state) {
    FitOnHalfFullBoard(state, "Block_1", Tessel::BlockAngle::ANGLE_0);
}
BENCHMARK(BM_CheckIfAvailableForBlock_HalfFull_Single);

// The worst case: a half-full checkerboard where a 2-cell bar fits nowhere, so every one of
// the 32 free anchors is tried.
void BM_CheckIfAvailable_HalfFullCheckerboard_NoFit(benchmark::State& state) {
    BoardWorld w;
    w.Configure();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x + y) % 2 == 0)
                w.Fill(x, y);
    const std::vector<GridCoordinate> bar{{0, 0}, {1, 0}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.board->CheckIfAvailableForCoordinates(bar));
    }
}
BENCHMARK(BM_CheckIfAvailable_HalfFullCheckerboard_NoFit);

// The same worst case on the plain board model (what a bot or a balance run tries per anchor):
// the reading of the cells is gone, the rule is the same.
void BM_BoardModelFits_HalfFullCheckerboard_NoFit(benchmark::State& state) {
    Tessel::BoardModel board;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x + y) % 2 == 0)
                board.Fill(x, y, GridElementType::Blue);
    const std::vector<GridCoordinate> bar{{0, 0}, {1, 0}};
    const Tessel::PieceShape shape(bar);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.Fits(shape));
    }
}
BENCHMARK(BM_BoardModelFits_HalfFullCheckerboard_NoFit);

// The line search on plain values, 3x3 piece completing six lines.
void BM_SearchLines_Square3CompletesSixLines(benchmark::State& state) {
    Tessel::CellMask filled = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (x < 2 || x > 4 || y < 2 || y > 4)
                filled |= Tessel::CellBit(x, y);
    const std::vector<GridCoordinate> piece = Square3(2, 2);
    Tessel::LineSearchResult result;
    for (auto _ : state) {
        Tessel::BreakingOrders orders;
        orders.fill(-1);
        Tessel::SearchLines({filled, piece, ~filled}, orders, result);
        benchmark::DoNotOptimize(orders.data());
    }
    if (result.lineCount != 6)
        state.SkipWithError("expected six complete lines");
}
BENCHMARK(BM_SearchLines_Square3CompletesSixLines);

}  // namespace

// The benchmark binary's one entry point; move it to a shared bench/main.cpp when a second
// benchmark file needs one.
BENCHMARK_MAIN();
