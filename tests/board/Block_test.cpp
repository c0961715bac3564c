// The piece: its cell offsets at every angle against the catalogue's stored ones, turning,
// the scales, lift and sorting orders of the drag cycle, and the flights with their callbacks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/Block.h"
#include "board/BlockConfigures.h"
#include "board/BlockPrefabs.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Completion.h"
#include "tests/board/BlockSpawnerTestFixture.h"
#include "tests/support/FrameStep.h"

namespace Tessel {
namespace {

using Engine::Vec2;
using Engine::Vec3;

// Only the id, the prefab name and the cells are filled in. There are no available angles and no
// stored coordinate lists, so a test using such a shape works out its expected offsets from the
// cells alone.
BlockData Shape(std::vector<Vec2> cells) {
    BlockData data;
    data.id = "Test";
    data.prefab.name = "Test";
    data.templateCells = std::move(cells);
    return data;
}

// Holds one world per test and reads a piece through its public accessors. Time passes only
// through Steps, so whatever is checked without a step in between must have taken effect inside
// the call itself.
class BlockTest : public ::testing::Test {
protected:
    // A piece of `data` resting at `slot`, as the spawner leaves it after showing it.
    Block& Make(const BlockData& data, Vec3 slot = {0.f, -6.f, 0.f}) {
        Block& block = *BlockPrefabs::Build(world, nullptr, data, {}).GetComponent<Block>();
        block.ConfigureOriginalPosition(slot);
        // Half size is the tray scale. Later tests rely on it: a piece that was never lifted stays
        // at 0.5, and one that flew home returns to 0.5.
        block.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        return block;
    }
    // Reads local positions in element order. Moving the whole piece leaves them unchanged, and a
    // comparison checks the order of the cells as well as their places.
    std::vector<Vec2> Positions(const Block& block) {
        std::vector<Vec2> out;
        for (const Engine::Transform* cell : block.elements()) {
            out.push_back(cell->LocalPosition().XY());
        }
        return out;
    }
    // The frame counts in these tests assume 60 frames a second: 12 frames are 0.2 s, and a speed
    // of 60 units/s covers 1 unit a frame.
    void Steps(int frames) { Testing::StepFrames(world, frames); }
    static std::vector<int> SortingOrders(const Block& block) {
        std::vector<int> out;
        for (const Engine::SpriteRenderer* renderer : block.elementRenderers()) {
            out.push_back(renderer->sortingOrder());
        }
        return out;
    }
    // Samples the first cell only, so it speaks for the others just where all cells are scaled
    // together.
    static float CellScale(const Block& block) { return block.elements().front()->LocalScale().x; }
    static float PieceScale(Block& block) { return block.GetTransform().LocalScale().x; }

    Engine::World world{nullptr, 5};
    const BlockData bar = Shape({{-1.f, 0.f}, {0.f, 0.f}, {1.f, 0.f}});
};

using Coords = std::vector<GridCoordinate>;

// A turn by 90 maps (x, y) to (y, -x), so the left cell (-1, 0) goes to (0, 1), the top. Grid
// coordinates count from the first cell, which makes the other two (0, -1) and (0, -2). The rect
// is centred on the origin and spans cell centres, not cell edges: three cells in a column give
// height 2 and width 0.
TEST_F(BlockTest, ConfigureAtNinetyTurnsAFreshBar) {
    Block& block = Make(bar);
    block.Configure(BlockAngle::ANGLE_90);
    EXPECT_EQ(Positions(block), (std::vector<Vec2>{{0.f, 1.f}, {0.f, 0.f}, {0.f, -1.f}}));
    EXPECT_EQ(block.relativeGridCoordinates(), (Coords{{0, 0}, {0, -1}, {0, -2}}));
    EXPECT_EQ(block.blockAngle(), BlockAngle::ANGLE_90);
    EXPECT_EQ(block.blockRect(), (Engine::Rect{0.f, 0.f, 0.f, 2.f}));
    EXPECT_THAT(SortingOrders(block), ::testing::Each(Block::SORTING_ORDER_TRAY));
}

// Configure takes an absolute angle, but the cells already stand at the previous one. Going from
// 270 to 90 must therefore apply a half turn, which negates both coordinates: the first cell goes
// from (0, -1) to (0, 1).
TEST_F(BlockTest, PooledPieceTurnsByTheDifference) {
    Block& block = Make(bar);
    block.Configure(BlockAngle::ANGLE_270);
    const std::vector<Vec2> at270 = Positions(block);
    // Leaves one cell shrunken, as an earlier use could, so the scale check at the end has
    // something to undo.
    block.elements()[0]->SetLocalScale({0.3f, 0.3f, 0.3f});
    block.Configure(BlockAngle::ANGLE_90);
    const std::vector<Vec2> at90 = Positions(block);
    for (size_t i = 0; i < at90.size(); ++i) {
        EXPECT_EQ(at90[i], (Vec2{-at270[i].x, -at270[i].y})) << "a half turn, cell " << i;
    }
    EXPECT_FLOAT_EQ(CellScale(block), 1.f) << "Configure puts every cell back to scale 1";
}

TEST_F(BlockTest, LiveOffsetsEqualTheCatalogueAtEveryAngle) {
    BlockConfigures shapes;
    // A failed load has to end the test here. With no shapes the loop below would run zero times
    // and pass.
    ASSERT_TRUE(shapes.LoadFromJson(Testing::ReadShippedShapes()));
    // One pooled piece per shape, turned through every angle in an order that visits every
    // difference, against the stored lists and the rotation rule on the ANGLE_0 list.
    const BlockAngle order[] = {
        BlockAngle::ANGLE_90,  BlockAngle::ANGLE_270, BlockAngle::ANGLE_0,
        BlockAngle::ANGLE_180, BlockAngle::ANGLE_90,  BlockAngle::ANGLE_0,
        BlockAngle::ANGLE_270, BlockAngle::ANGLE_180, BlockAngle::ANGLE_270};
    for (const BlockData& data : shapes.blocks()) {
        Block& block = Make(data);
        const Coords base = BlockConfigures::GetTemplateCoordinates(data.templateCells);
        // The available angles and the stored coordinate lists are parallel: entry i of one
        // belongs to entry i of the other.
        for (size_t i = 0; i < data.availableAngles.size(); ++i) {
            block.Configure(data.availableAngles[i]);
            EXPECT_EQ(block.relativeGridCoordinates(),
                      data.childrenCoordinateByAngleList[i].childrenCoordinate)
                << data.id << " at " << static_cast<int>(data.availableAngles[i]);
        }
        for (BlockAngle angle : order) {
            block.Configure(angle);
            Coords expected;
            // Each expected list is turned from the ANGLE_0 list, not from the previous result, so
            // an error that builds up in the piece over many turns cannot hide in the expectation.
            for (const GridCoordinate& c : base) {
                expected.push_back(RotateCoordinate(c, angle));
            }
            EXPECT_EQ(block.relativeGridCoordinates(), expected)
                << data.id << " at " << static_cast<int>(angle);
            // The comparison is exact, so rounding drift from repeated turns would show here too.
            EXPECT_EQ(block.blockRect().x, 0.f) << data.id << " stays centred";
            EXPECT_EQ(block.blockRect().y, 0.f) << data.id << " stays centred";
        }
    }
}

// Centring uses the middle of the bounding box, not the mean of the cells. The template spans x 0
// to 2 and y 0 to 1, so (1, 0.5) is subtracted and (0, 0) becomes (-1, -0.5). The mean would be
// (0.75, 0.25).
TEST_F(BlockTest, CalculateChildrenPositionsCentresTheTemplate) {
    Block& block = Make(Shape({{0.f, 0.f}, {1.f, 0.f}, {2.f, 0.f}, {0.f, 1.f}}));
    block.elements()[2]->GetGameObject().SetName("Cell (2)");
    block.CalculateChildrenPositions();
    const std::vector<Vec2> centred{{-1.f, -0.5f}, {0.f, -0.5f}, {1.f, -0.5f}, {-1.f, 0.5f}};
    EXPECT_EQ(Positions(block), centred);
    for (const Engine::Transform* cell : block.elements()) {
        EXPECT_EQ(cell->GetGameObject().Name(), "Element");
    }
    // Relative coordinates count from the first cell, so centring does not change them.
    EXPECT_EQ(block.relativeGridCoordinates(), (Coords{{0, 0}, {1, 0}, {2, 0}, {0, 1}}));
    block.CalculateChildrenPositions();
    EXPECT_EQ(Positions(block), centred) << "a second call changes nothing";
}

TEST_F(BlockTest, FourQuarterTurnsComeBack) {
    Block& block = Make(Shape({{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}}));
    const std::vector<Vec2> start = Positions(block);
    const Coords base = block.relativeGridCoordinates();
    const BlockAngle expected[] = {BlockAngle::ANGLE_90, BlockAngle::ANGLE_180,
                                   BlockAngle::ANGLE_270, BlockAngle::ANGLE_0};
    for (BlockAngle angle : expected) {
        block.Rotate90Degree();
        EXPECT_EQ(block.blockAngle(), angle);
        Coords turned;
        for (const GridCoordinate& c : base) {
            turned.push_back(RotateCoordinate(c, angle));
        }
        EXPECT_EQ(block.relativeGridCoordinates(), turned) << static_cast<int>(angle);
        // The cells take their new offsets at once, and the transform starts at 90 degrees to
        // cancel that turn on screen. It then runs down to 0, so the angle and coordinates are
        // already the new ones while the piece still appears to be turning.
        EXPECT_FLOAT_EQ(block.GetTransform().LocalRotation(), 90.f) << "seen where it was";
        // Lets each turn finish before the next begins; overlapping turns are not covered here.
        Steps(12);
        EXPECT_FLOAT_EQ(block.GetTransform().LocalRotation(), 0.f) << "turned in 0.2 s";
    }
    EXPECT_EQ(Positions(block), start);
}

TEST_F(BlockTest, SelectLiftsAndGrowsTheDragShrinksReleaseDrops) {
    Block& block = Make(bar);
    block.HandleSelected({1.f, -6.f, 0.f});
    EXPECT_EQ(block.targetPosition(), (Vec3{1.f, -2.5f, 0.f})) << "3.5 above the finger";
    EXPECT_TRUE(block.shouldMove());
    EXPECT_THAT(SortingOrders(block), ::testing::Each(Block::SORTING_ORDER_HELD));
    Steps(12);
    EXPECT_FLOAT_EQ(PieceScale(block), 1.f);
    EXPECT_FLOAT_EQ(CellScale(block), 0.9f);

    block.HandleMoving({1.15f, -6.f, 0.f});  // less than 0.2 away
    // Four frames are enough for a wrongly started shrink to show, since the real one below is
    // visible after three.
    Steps(4);
    EXPECT_FALSE(block.isHandMoving());
    EXPECT_FLOAT_EQ(CellScale(block), 0.9f) << "no shrink for a finger that stayed";

    block.HandleMoving({1.f, -5.f, 0.f});
    EXPECT_TRUE(block.isHandMoving());
    Steps(3);
    EXPECT_FLOAT_EQ(CellScale(block), 0.85f);
    // The finger is now at distance 0 from where it was pressed, under the 0.2 limit, so the drag
    // state has to be remembered rather than measured again.
    block.HandleMoving({1.f, -6.f, 0.f});  // back where it started
    EXPECT_TRUE(block.isHandMoving()) << "stays a drag until the next selection";

    block.HandleRelease();
    EXPECT_TRUE(block.isHandReleased());
    EXPECT_THAT(SortingOrders(block), ::testing::Each(Block::SORTING_ORDER_RELEASED));
    EXPECT_EQ(block.blockAngle(), BlockAngle::ANGLE_0);
}

// One frame at 60 units/s moves 1 unit. The drag puts the target at 10 + 3.5 = 13.5 and the speed
// at 150, or 2.5 a frame, giving 1 + 2.5 = 3.5. Four more frames cover the remaining 10, and the
// fifth must leave the piece on the target.
TEST_F(BlockTest, HeldPieceFollowsAtItsSpeeds) {
    Block& block = Make(bar, {0.f, 0.f, 0.f});
    block.HandleSelected({0.f, 0.f, 0.f});
    Steps(1);
    EXPECT_FLOAT_EQ(block.GetTransform().Position().y, 1.f) << "60 units/s while still";
    block.HandleMoving({0.f, 10.f, 0.f});
    Steps(1);
    EXPECT_FLOAT_EQ(block.GetTransform().Position().y, 3.5f) << "150 units/s once dragged";
    Steps(5);
    EXPECT_EQ(block.GetTransform().Position(), (Vec3{0.f, 13.5f, 0.f})) << "no overshoot";
}

TEST_F(BlockTest, RotateModeTapTurnsAndStaysInTheTray) {
    Block& block = Make(bar);
    const Vec3 slot = block.GetTransform().Position();
    block.TurnRotateMode(true);
    block.HandleSelected(slot);
    EXPECT_FALSE(block.shouldMove());
    // 0.1 is under the 0.2 drag limit, so this still counts as a tap and the release turns the
    // piece.
    block.HandleMoving(slot + Vec3{0.1f, 0.f, 0.f});
    EXPECT_FALSE(block.shouldMove());
    block.HandleRelease();
    EXPECT_EQ(block.blockAngle(), BlockAngle::ANGLE_90);
    EXPECT_THAT(SortingOrders(block), ::testing::Each(Block::SORTING_ORDER_TRAY));
    // Longer than the 0.2 s turn, so a lift or growth started by mistake would have become
    // visible.
    Steps(20);
    EXPECT_EQ(block.GetTransform().Position(), slot);
    EXPECT_FLOAT_EQ(PieceScale(block), 0.5f) << "never lifted";

    block.HandleSelected(slot);
    block.HandleMoving(slot + Vec3{0.f, 1.f, 0.f});
    EXPECT_TRUE(block.shouldMove()) << "a drag in rotate mode lifts it";
    block.HandleRelease();
    EXPECT_EQ(block.blockAngle(), BlockAngle::ANGLE_90) << "a drag does not turn it";
    EXPECT_THAT(SortingOrders(block), ::testing::Each(Block::SORTING_ORDER_RELEASED));

    // Reset clears both the mode and the movement flag, so neither carries over to the next use of
    // the piece.
    block.Reset();
    EXPECT_FALSE(block.isRotateMode());
    EXPECT_FALSE(block.shouldMove());
}

// The short distances bracket the snap range: from 0.6 the piece is home in one frame, from 0.7 it
// needs two. The long one covers a flight of several frames.
TEST_F(BlockTest, MoveBackFliesHomeAndSnaps) {
    struct Case {
        float distance;
        int framesToSnap;
    } cases[] = {{0.5f, 1}, {0.6f, 1}, {0.7f, 2}, {5.f, 6}};
    for (const Case& c : cases) {
        Block& block = Make(bar);
        const Vec3 slot = block.originalPosition();
        // The selection is needed: MoveBack leaves a piece that was never lifted where it is, as
        // the next test shows.
        block.HandleSelected(slot);
        // Sets the distance directly, with no frame stepped before MoveBack, so following the
        // finger cannot alter it.
        block.GetTransform().SetPosition(slot + Vec3{0.f, c.distance, 0.f});
        block.HandleRelease();
        block.MoveBack();
        EXPECT_EQ(block.targetPosition(), slot);
        int frames = 0;
        // The limit of 100 turns a piece that never arrives into a failed count instead of an
        // endless loop.
        while (block.shouldMove() && frames < 100) {
            Steps(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToSnap) << "from " << c.distance;
        EXPECT_EQ(block.GetTransform().Position(), slot);
        EXPECT_FALSE(block.shouldMoveBack());
        // The flight ends after one to six frames, when the scales may still be running, so they
        // get 0.2 s more before the check.
        Steps(12);
        EXPECT_FLOAT_EQ(PieceScale(block), 0.5f);
        EXPECT_FLOAT_EQ(CellScale(block), 1.f);
    }
}

TEST_F(BlockTest, MoveBackOfAPieceNeverLiftedDoesNotMoveIt) {
    Block& block = Make(bar);
    const Vec3 elsewhere{3.f, 3.f, 0.f};
    block.GetTransform().SetPosition(elsewhere);
    block.MoveBack();
    Steps(30);
    EXPECT_EQ(block.GetTransform().Position(), elsewhere);
}

// The callback depends on closeness, not on exact arrival: from 0.4 it comes in the first frame,
// from 0.45 in the second.
TEST_F(BlockTest, PlaceBlockCallsBackOnceOnArrival) {
    struct Case {
        float distance;
        int callbackFrame;  // 1 = the first frame after PlaceBlock
    } cases[] = {{0.4f, 1}, {0.45f, 2}, {1.f, 13}};
    for (const Case& c : cases) {
        Block& block = Make(bar);
        block.HandleSelected(block.originalPosition());
        block.HandleMoving(block.originalPosition() + Vec3{0.f, 1.f, 0.f});
        block.HandleRelease();
        // Read after the release with no frame stepped since, so the distance to the target is
        // exactly the one in the case.
        const Vec3 start = block.GetTransform().Position();
        const Vec3 target = start + Vec3{c.distance, 0.f, 0.f};
        int calls = 0;
        int calledAt = 0;
        block.PlaceBlock(target, [&calls] { ++calls; });
        // Runs all 40 frames even after the callback has come, so a second call would be counted.
        for (int frame = 1; frame <= 40; ++frame) {
            Steps(1);
            if (calls == 1 && calledAt == 0) {
                calledAt = frame;
            }
        }
        EXPECT_EQ(calls, 1) << "from " << c.distance;
        EXPECT_EQ(calledAt, c.callbackFrame) << "from " << c.distance;
        EXPECT_FALSE(block.shouldBePlaced());
        EXPECT_TRUE(block.shouldMove()) << "it keeps creeping until the caller takes it";
        EXPECT_EQ(block.GetTransform().Position(), target);
    }
}

TEST_F(BlockTest, PlaceBlockArrivesEvenForAPieceNeverLifted) {
    Block& block = Make(bar);
    int calls = 0;
    // Unlike MoveBack, placing needs no earlier selection.
    block.PlaceBlock(block.GetTransform().Position() + Vec3{0.2f, 0.f, 0.f}, [&calls] { ++calls; });
    Steps(3);
    EXPECT_EQ(calls, 1);
}

// A scaling ends its waiter exactly once: by finishing, or by being superseded or despawned
// (its callback dropped, so a completion waiting on it is released and never hangs).
TEST_F(BlockTest, AScalingEndsItsWaiterOnceWhetherItFinishesIsSupersededOrDespawned) {
    Block& block = Make(bar);
    int finished = 0;
    Engine::Completion first;
    // The piece goes to 1 and its cells to 0.7 in 0.1 s, which is six frames.
    block.ScaleWithChildren(1.f, 0.7f, 0.1f, first.Callback([&finished] { ++finished; }));
    Steps(6);
    EXPECT_TRUE(first.Finished());
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(PieceScale(block), 1.f);
    EXPECT_FLOAT_EQ(CellScale(block), 0.7f);

    Engine::Completion superseded;
    block.ScaleWithChildren(1.f, 1.f, 0.1f, superseded.Callback([&finished] { ++finished; }));
    Steps(2);
    Engine::Completion second;
    block.ScaleWithChildren(0.5f, 1.f, 0.2f, second.Callback());
    // Checked before any frame is stepped: starting the second scaling must itself release the
    // first waiter. Ended holds for a dropped callback too, while Finished means the scaling ran
    // to its end.
    EXPECT_TRUE(superseded.Ended()) << "released when superseded";
    EXPECT_FALSE(superseded.Finished());
    // Far beyond the end of both scalings, so a late call from the superseded one would raise the
    // count to 2.
    Steps(30);
    EXPECT_EQ(finished, 1) << "a superseded scaling never calls back late";
    EXPECT_TRUE(second.Finished());
    EXPECT_FLOAT_EQ(PieceScale(block), 0.5f);

    Engine::Completion despawned;
    block.ScaleWithChildren(1.f, 1.f, 0.5f, despawned.Callback());
    Steps(2);
    block.GetGameObject().SetActive(false);  // as the pool parks a despawned piece
    EXPECT_TRUE(despawned.Ended()) << "released when the piece goes back to the pool";
    EXPECT_FALSE(despawned.Finished());
}

TEST_F(BlockTest, ActiveAndDeactiveTintTheCells) {
    Block& block = Make(bar);
    block.Deactive();
    Steps(15);
    // Halfway through the 30 frame fade the red value must lie strictly between the bounds, which
    // rules out a tint that jumps at either end.
    const Engine::Color halfway = block.elementRenderers().front()->color();
    EXPECT_LT(halfway.r, 1.f);
    EXPECT_GT(halfway.r, 0.7f);
    Steps(15);
    for (const Engine::SpriteRenderer* renderer : block.elementRenderers()) {
        EXPECT_EQ(renderer->color(), Block::DEACTIVE_COLOR);
    }
    block.Active();
    Steps(30);
    for (const Engine::SpriteRenderer* renderer : block.elementRenderers()) {
        EXPECT_EQ(renderer->color(), Block::ACTIVE_COLOR);
    }
}

TEST_F(BlockTest, ConfigureTypeShowsTheIconInWhite) {
    GridElementTypeData pink{GridElementType::Pink, Testing::FakeSprite(3)};
    Block& block = Make(bar);
    // The cells are dimmed first, and the fade is allowed to finish; otherwise they could already
    // have the active colour and the check below would prove nothing. No frame follows
    // ConfigureType, so it must set the colour at once, without a fade.
    block.Deactive();
    Steps(30);
    block.ConfigureType(pink);
    // Compares addresses: the piece refers to the caller's type data and keeps no copy, so that
    // object has to stay alive as long as the piece reads it.
    EXPECT_EQ(&block.typeData(), &pink);
    for (const Engine::SpriteRenderer* renderer : block.elementRenderers()) {
        EXPECT_EQ(renderer->sprite(), pink.icon);
        EXPECT_EQ(renderer->color(), Block::ACTIVE_COLOR);
    }
}

}  // namespace
}  // namespace Tessel
