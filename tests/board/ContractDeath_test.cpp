// The asserts that guard data: a programmer error that would corrupt the pool, the board or the
// tray stops the program with a message saying how to fix it. They run where asserts are on (the
// sanitizer lane of scripts/test); elsewhere the calls are refused quietly, which the release
// behaviour below checks.

#include <gtest/gtest.h>

#include "board/BoardModel.h"
#include "board/LineSearch.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "tests/board/BoardTestFixture.h"

namespace Tessel {
namespace {

#ifdef NDEBUG
constexpr bool kAssertsOn = false;
#else
constexpr bool kAssertsOn = true;
#endif

const Engine::Prefab& PlainPrefab() {
    static const Engine::Prefab prefab{
        "Plain", [](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
            return world.CreateObject("Plain", parent);
        }};
    return prefab;
}

// Parked twice, one object would come out of the pool for two owners.
TEST(ContractDeathTest, APooledObjectDespawnedTwice) {
    Engine::World world;
    Engine::ObjectPool& pool = Engine::ObjectPool::Of(world);
    Engine::GameObject& object = pool.Spawn(PlainPrefab(), nullptr, {});
    pool.Despawn(object);
    if (kAssertsOn) {
        EXPECT_DEATH(pool.Despawn(object), "already back in the pool");
    } else {
        pool.Despawn(object);
        EXPECT_EQ(pool.ParkedCount(PlainPrefab()), 1u);
    }
}

// A cell off the board would be written outside the grid.
TEST(ContractDeathTest, ACellOffTheBoard) {
    BoardModel board;
    const GridCoordinate offBoard[] = {{8, 0}};
    BreakingOrders orders;
    orders.fill(-1);
    LineSearchResult result;
    if (kAssertsOn) {
        EXPECT_DEATH(board.Fill(8, 0, GridElementType::Blue), "must be on the board");
        EXPECT_DEATH(SearchLines({0, offBoard, 0}, orders, result), "under the piece");
    } else {
        board.Fill(8, 0, GridElementType::Blue);
        EXPECT_EQ(board.Filled(), 0u);
        SearchLines({FULL_BOARD, offBoard, 0}, orders, result);
        EXPECT_EQ(result.lineCount, 0);
    }
}

// Another board's cell would get this board's breaking orders and highlights.
TEST(ContractDeathTest, AnotherBoardsCellInTheLineSearch) {
    Testing::BoardWorld w;
    w.Configure();
    GridElement* cell = w.board->GetElement(0, 0);
    // A second board in the same world, its cells made by the same template.
    Board& other = w.world.CreateObject("Other").AddComponent<Board>();
    other.SetContainer(&other.GetTransform());
    other.SetGridElementPrefab(&w.prefabs->gridElementPrefab());
    other.Configure({});
    for (int i = 0; i < 10; ++i)
        w.world.Step();
    const std::vector<GridElement*> foreign{cell};
    int lines = -1;
    if (kAssertsOn) {
        EXPECT_DEATH(other.HandleBreakingElements(foreign, w.Colour(GridElementType::Blue), lines),
                     "this board's own cells");
    } else {
        EXPECT_TRUE(
            other.HandleBreakingElements(foreign, w.Colour(GridElementType::Blue), lines).empty());
        EXPECT_EQ(lines, 0);
    }
}

}  // namespace
}  // namespace Tessel
