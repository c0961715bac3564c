// The rotation rule, the authoring step and the shipped shape catalogue.

#include <fstream>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/BlockAngle.h"
#include "board/BlockConfigures.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "tests/support/DeepJson.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Coords = std::vector<GridCoordinate>;

// Checks how the shape catalogue turns cells, derives its generated data and loads its JSON.
// Template cells become whole offsets from the first cell, those offsets are rotated for each
// available angle, and the resulting lists are stored in the catalogue and compared with a fresh
// derivation. Loading comes before everything else: a strict load wants finished lists, while a
// draft load accepts stale ones that GenerateBlockDatas then replaces. The last tests cover what
// remains after a refused document or a missing resource, and how a bound builder receives its own
// entry.
Coords Rotate(const Coords& in, BlockAngle angle) {
    Coords out;
    for (const GridCoordinate& c : in) {
        out.push_back(RotateCoordinate(c, angle));
    }
    return out;
}

// Reads the catalogue from the source tree, not through the resource loader, so the tests see the
// file as it is checked in. If the file can't be opened the result is an empty string and the
// caller's load assertion has to catch it.
std::string ReadShipped() {
    std::ifstream in(std::string(TESSEL_SOURCE_DIR) + "/resources/" +
                     BlockConfigures::RESOURCE_PATH);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A quarter turn maps (x, y) to (y, -x): (3, -2) becomes (-2, -3). Three quarters map it to (-y,
// x), which is (2, 3). Values outside the four angles, such as 45 or -90, leave the cell as it
// was.
TEST(BlockConfiguresRotation, TableOfAngles) {
    const Coords bar{{0, 0}, {1, 0}, {2, 0}};
    const Coords corner{{0, 0}, {0, 1}, {1, 0}};
    struct Case {
        Coords in;
        BlockAngle angle;
        Coords expected;
    } cases[] = {
        {bar, BlockAngle::ANGLE_0, bar},
        {bar, BlockAngle::ANGLE_90, {{0, 0}, {0, -1}, {0, -2}}},
        {bar, BlockAngle::ANGLE_180, {{0, 0}, {-1, 0}, {-2, 0}}},
        {bar, BlockAngle::ANGLE_270, {{0, 0}, {0, 1}, {0, 2}}},
        {corner, BlockAngle::ANGLE_90, {{0, 0}, {1, 0}, {0, -1}}},
        {{{3, -2}}, BlockAngle::ANGLE_90, {{-2, -3}}},
        {{{3, -2}}, BlockAngle::ANGLE_180, {{-3, 2}}},
        {{{3, -2}}, BlockAngle::ANGLE_270, {{2, 3}}},
        {{{3, -2}}, static_cast<BlockAngle>(45), {{3, -2}}},
        {{{3, -2}}, static_cast<BlockAngle>(-90), {{3, -2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rotate(c.in, c.angle), c.expected) << "angle " << static_cast<int>(c.angle);
    }
    // The real-valued form the live piece uses follows the same table.
    EXPECT_EQ(RotatePosition({1.5f, -0.5f}, BlockAngle::ANGLE_90), Engine::Vec2(-0.5f, -1.5f));
    EXPECT_EQ(RotatePosition({1.5f, -0.5f}, BlockAngle::ANGLE_270), Engine::Vec2(0.5f, 1.5f));
}

TEST(BlockConfiguresRotation, FourQuarterTurnsOfEveryShippedShapeReturnToTheStart) {
    BlockConfigures configures;
    ASSERT_TRUE(configures.LoadFromJson(ReadShipped()));
    for (const BlockData& data : configures.blocks()) {
        // Offsets are relative to the first cell, so the list starts with (0, 0).
        const Coords start = BlockConfigures::GetTemplateCoordinates(data.templateCells);
        Coords turned = start;
        for (int turn = 0; turn < 4; ++turn) {
            turned = Rotate(turned, BlockAngle::ANGLE_90);
            // The origin is the pivot and stays put under every turn. Checking it after each turn
            // shows that the order of cells is kept too, not just the set.
            ASSERT_EQ(turned.front(), GridCoordinate(0, 0)) << data.id;
        }
        EXPECT_EQ(turned, start) << data.id;
    }
    // The angle after 270 wraps to 0 instead of reaching 360.
    EXPECT_EQ(NextQuarterTurn(BlockAngle::ANGLE_270), BlockAngle::ANGLE_0);
    // The difference is the second angle minus the first, taken modulo 360: 90 - 270 = -180 gives
    // 180, and 0 - 90 = -90 gives 270. Swapping the arguments would turn the second result into
    // 90.
    EXPECT_EQ(AngleDifference(BlockAngle::ANGLE_270, BlockAngle::ANGLE_90), BlockAngle::ANGLE_180);
    EXPECT_EQ(AngleDifference(BlockAngle::ANGLE_90, BlockAngle::ANGLE_0), BlockAngle::ANGLE_270);
}

// A catalogue document before authoring: templates and settings, stale or no generated lists.
constexpr const char* kDraft = R"({"blocks":[
  {"id":"stale","template":{"name":"Corner","cells":[[-0.5,-0.5],[-0.5,0.5],[0.5,-0.5]]},
   "availableAngles":[0,90,270],
   "childrenCoordinateByAngleList":[{"angle":0,"childrenCoordinate":[{"x":5,"y":5}]}]},
  {"id":"orphan","template":null,"availableAngles":[0]},
  {"template":{"name":"NoAngles","cells":[[0,0]]},"availableAngles":[]},
  {"template":{"name":"Corner","cells":[[0,0]]},"availableAngles":[0],"limitCountOnARow":2}
]})";

TEST(BlockConfiguresAuthoring, DerivesIdsAndOffsetsFromTheTemplates) {
    BlockConfigures configures;
    std::string error;
    // The draft has missing and stale lists, which the strict default refuses, so authored data
    // must not be required before the lists are generated.
    ASSERT_TRUE(configures.LoadFromJson(kDraft, &error, /*requireAuthoredData=*/false)) << error;
    ScopedLogCapture capture;
    configures.GenerateBlockDatas();
    EXPECT_THAT(capture.Lines(), IsEmpty()) << "no angle list can miscount, and none is empty";

    // This reference follows the live entries, so the edits made through mutableBlocks() further
    // down show up in it.
    const auto& blocks = configures.blocks();
    EXPECT_EQ(blocks[0].id, "Corner");
    EXPECT_EQ(blocks[1].id, "") << "an entry without template gets the empty id";
    EXPECT_EQ(blocks[2].id, "NoAngles");
    ASSERT_EQ(blocks[0].childrenCoordinateByAngleList.size(), 3u);
    EXPECT_EQ(blocks[0].childrenCoordinateByAngleList[0].angle, BlockAngle::ANGLE_0);
    // Subtracting the first cell (-0.5, -0.5) from the others gives (0, 1) and (1, 0). The stale
    // offset (5, 5) from the draft has to be gone.
    EXPECT_EQ(blocks[0].childrenCoordinateByAngleList[0].childrenCoordinate,
              (Coords{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(blocks[0].childrenCoordinateByAngleList[1].childrenCoordinate,
              (Coords{{0, 0}, {1, 0}, {0, -1}}));
    EXPECT_EQ(blocks[0].childrenCoordinateByAngleList[2].angle, BlockAngle::ANGLE_270);
    // At 270 the offset (0, 1) becomes (-1, 0) and (1, 0) becomes (0, 1). The cell order stays
    // that of the template.
    EXPECT_EQ(blocks[0].childrenCoordinateByAngleList[2].childrenCoordinate,
              (Coords{{0, 0}, {-1, 0}, {0, 1}}));
    // No available angles means no lists, and that is not an error while authoring.
    EXPECT_THAT(blocks[2].childrenCoordinateByAngleList, IsEmpty());
    EXPECT_EQ(blocks[3].limitCountOnARow, 2);
    EXPECT_EQ(blocks[1].limitCountOnARow, -1) << "default";
    EXPECT_EQ(blocks[1].availableFromSpawnCount, 0) << "default";

    // GenerateBlocksId alone touches only the ids.
    configures.mutableBlocks()[0].id = "changed";
    // With the list cleared and the id spoiled, a restored id beside a list that is still empty
    // proves that the id step does not derive offsets.
    configures.mutableBlocks()[0].childrenCoordinateByAngleList.clear();
    configures.GenerateBlocksId();
    EXPECT_EQ(blocks[0].id, "Corner");
    EXPECT_THAT(blocks[0].childrenCoordinateByAngleList, IsEmpty());
}

TEST(BlockConfiguresAuthoring, OffsetsTruncateTowardZero) {
    // Off-grid cells (a designer's slip) give truncated differences, never rounded ones.
    EXPECT_EQ(BlockConfigures::GetTemplateCoordinates({{0.f, 0.f}, {1.7f, -1.7f}, {-0.4f, 0.9f}}),
              (Coords{{0, 0}, {1, -1}, {0, 0}}));
    // Without cells there is no first cell to subtract, so the result must be empty.
    EXPECT_THAT(BlockConfigures::GetTemplateCoordinates({}), IsEmpty());
}

TEST(BlockConfiguresLookup, FirstMatchingIdOrTheFirstEntry) {
    BlockConfigures configures;
    ASSERT_TRUE(configures.LoadFromJson(kDraft, nullptr, false));
    configures.GenerateBlockDatas();
    // Entries 0 and 3 share the id "Corner".
    EXPECT_EQ(&configures.GetBlockById("Corner"), &configures.blocks()[0]);
    EXPECT_EQ(&configures.GetBlockById("NoAngles"), &configures.blocks()[2]);
    // An unknown id still yields a usable entry, so callers get a reference and never a null to
    // test for.
    EXPECT_EQ(&configures.GetBlockById("unknown"), &configures.blocks()[0]);
    // The empty id matches the entry without template, which comes later than the first.
    EXPECT_EQ(&configures.GetBlockById(""), &configures.blocks()[1]);
}

TEST(BlockConfiguresShipped, StoredListsEqualTheDerivedOnesAndTheFileIsAuthored) {
    const std::string text = ReadShipped();
    BlockConfigures shipped;
    std::string error;
    // The strict load is itself the check that the file is authored, since missing or stale lists
    // are refused.
    ASSERT_TRUE(shipped.LoadFromJson(text, &error)) << error;

    BlockConfigures derived;
    ASSERT_TRUE(derived.LoadFromJson(text));
    // Only this copy is regenerated. The other keeps what the file stores, so the two can be
    // compared list by list.
    derived.GenerateBlockDatas();
    ASSERT_EQ(shipped.blocks().size(), derived.blocks().size());
    for (size_t i = 0; i < shipped.blocks().size(); ++i) {
        const BlockData& a = shipped.blocks()[i];
        const BlockData& b = derived.blocks()[i];
        EXPECT_EQ(a.id, b.id);
        // A size mismatch ends the test here, before the inner loop could index past the shorter
        // list.
        ASSERT_EQ(a.childrenCoordinateByAngleList.size(), b.childrenCoordinateByAngleList.size())
            << a.id;
        for (size_t k = 0; k < a.childrenCoordinateByAngleList.size(); ++k) {
            EXPECT_EQ(a.childrenCoordinateByAngleList[k].angle,
                      b.childrenCoordinateByAngleList[k].angle);
            EXPECT_EQ(a.childrenCoordinateByAngleList[k].childrenCoordinate,
                      b.childrenCoordinateByAngleList[k].childrenCoordinate)
                << a.id << " angle " << static_cast<int>(a.childrenCoordinateByAngleList[k].angle);
        }
    }
    // This compares the exact text, so a change in layout or number format fails even when the
    // values agree. The loaded notes are passed back in so that they are part of the output.
    EXPECT_EQ(derived.ToJson(derived.notes()), text)
        << "resources/data/shapes.json is not what author_shapes writes: run author_shapes";
}

TEST(BlockConfiguresShipped, HoldsTheBoostedIdsAndAGentleStart) {
    BlockConfigures configures;
    ASSERT_TRUE(configures.LoadFromJson(ReadShipped()));
    std::set<std::string> ids;
    std::set<std::string> fromTheStart;
    for (const BlockData& data : configures.blocks()) {
        // insert() reports false in its second member when the id was already in the set.
        EXPECT_TRUE(ids.insert(data.id).second) << "duplicate id " << data.id;
        EXPECT_EQ(data.id, data.prefab.name);
        if (data.availableFromSpawnCount == 0) {
            fromTheStart.insert(data.id);
            // Shapes open from the first deal have at most nine cells, the size of Block_9.
            EXPECT_LE(data.templateCells.size(), 9u);
        }
    }
    for (const char* boosted : {"Block_9", "Block_13_1", "Block_11_4"}) {
        EXPECT_TRUE(fromTheStart.count(boosted)) << boosted << " must be dealable from deal 1";
    }
    // GetBlockById falls back to the first entry, so the order of the file decides which shape an
    // unknown id becomes.
    EXPECT_EQ(configures.blocks().front().id, "Block_1") << "the fallback shape is the single";
    // The first deals hold no S, Z or T.
    for (const char* late : {"Block_15_1", "Block_15_2", "Block_15_3"}) {
        // The id must exist first, or deleting the shape would let the next check pass for the
        // wrong reason.
        EXPECT_TRUE(ids.count(late));
        EXPECT_FALSE(fromTheStart.count(late)) << late;
    }
}

TEST(BlockConfiguresLoading, RejectsBadDocumentsAndKeepsTheEntries) {
    const char* good = R"({"blocks":[{"id":"A","template":{"name":"A","cells":[[0,0]]},
        "availableAngles":[0],"childrenCoordinateByAngleList":[{"angle":0,
        "childrenCoordinate":[{"x":0,"y":0}]}]}]})";
    // The deep document is the good one with one more member, and it must outlive the table, which
    // keeps only its c_str() pointer.
    const std::string deep = Testing::WithDeepMember(good);
    // Several values sit just past a limit: 4294967296 is 2 to the 32nd and would become 0 if cut
    // to 32 bits, and 3e9 exceeds the largest int, 2147483647. That largest int is itself refused
    // as an offset.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"not JSON", "{blocks"},
        {"nested past the bound", deep.c_str()},
        {"root not an object", "[]"},
        {"no blocks", "{}"},
        {"empty catalogue", R"({"blocks":[]})"},
        {"entry not an object", R"({"blocks":[3]})"},
        {"angle 45", R"({"blocks":[{"template":{"name":"A","cells":[[0,0]]},
            "availableAngles":[45]}]})"},
        {"bad cell", R"({"blocks":[{"template":{"name":"A","cells":[[0]]},
            "availableAngles":[0]}]})"},
        {"not authored", R"({"blocks":[{"id":"A","template":{"name":"A","cells":[[0,0]]},
            "availableAngles":[0]}]})"},
        {"no angles", R"({"blocks":[{"id":"A","template":{"name":"A","cells":[[0,0]]},
            "availableAngles":[],"childrenCoordinateByAngleList":[]}]})"},
        {"stale list", R"({"blocks":[{"id":"A","template":{"name":"A","cells":[[0,0],[1,0]]},
            "availableAngles":[0],"childrenCoordinateByAngleList":[{"angle":0,
            "childrenCoordinate":[{"x":0,"y":0}]}]}]})"},
        {"limit not an integer", R"({"blocks":[{"template":{"name":"A","cells":[[0,0]]},
            "availableAngles":[0],"limitCountOnARow":"two"}]})"},
        {"limit past 32 bits", R"({"blocks":[{"template":{"name":"A","cells":[[0,0]]},
            "availableAngles":[0],"limitCountOnARow":4294967296}]})"},
        // Cells past the int range made the authoring's conversion undefined behaviour.
        {"template cell past the int range", R"({"blocks":[{"template":{"name":"A",
            "cells":[[0,0],[3e9,0]]},"availableAngles":[0]}]})"},
        {"template cell off the board", R"({"blocks":[{"template":{"name":"A",
            "cells":[[0,0],[0,-9]]},"availableAngles":[0]}]})"},
        {"authored offset past the int range", R"({"blocks":[{"id":"A","template":{"name":"A",
            "cells":[[0,0]]},"availableAngles":[0],"childrenCoordinateByAngleList":[{"angle":0,
            "childrenCoordinate":[{"x":2147483647,"y":0}]}]}]})"},
        {"authored angle 45", R"({"blocks":[{"id":"A","template":{"name":"A","cells":[[0,0]]},
            "availableAngles":[0],"childrenCoordinateByAngleList":[{"angle":45,
            "childrenCoordinate":[{"x":0,"y":0}]}]}]})"},
        // A saved tray names its pieces by id: two entries of one id would swap shapes.
        {"duplicate id", R"({"blocks":[{"id":"B","template":{"name":"B","cells":[[0,0]]},
            "availableAngles":[0],"childrenCoordinateByAngleList":[{"angle":0,
            "childrenCoordinate":[{"x":0,"y":0}]}]},{"id":"B","template":{"name":"B",
            "cells":[[0,0]]},"availableAngles":[0],"childrenCoordinateByAngleList":[{"angle":0,
            "childrenCoordinate":[{"x":0,"y":0}]}]}]})"},
    };
    for (const Case& c : cases) {
        BlockConfigures configures;
        // Each case starts from a loaded catalogue, so the checks below can tell an untouched one
        // from one that was cleared or half replaced.
        ASSERT_TRUE(configures.LoadFromJson(good));
        std::string error;
        EXPECT_FALSE(configures.LoadFromJson(c.text, &error)) << c.name;
        // A refusal has to say why, but the wording is left open.
        EXPECT_FALSE(error.empty()) << c.name;
        ASSERT_EQ(configures.blocks().size(), 1u) << c.name;
        EXPECT_EQ(configures.blocks()[0].id, "A") << c.name;
    }
}

TEST(BlockConfiguresLoading, MissingResourceFallsBackToTheSingleCell) {
    BlockConfigures configures;
    ScopedLogCapture capture;
    {
        // The inner braces end the override before the checks, while the log capture outside them
        // still holds what the load wrote.
        Testing::ScopedResourceRoot missing("/nonexistent-tessel-resources");
        configures.LoadFromResources();
    }
    ASSERT_EQ(configures.blocks().size(), 1u);
    // Asking for another id returns the built-in single cell, because it is the only entry.
    EXPECT_EQ(configures.GetBlockById("Block_9").id, "Block_1");
    EXPECT_EQ(capture.Lines(Logger::Level::Error).size(), 1u);
}

TEST(BlockConfiguresLoading, BoundPrefabsBuildFromTheirOwnEntry) {
    BlockConfigures configures;
    ASSERT_TRUE(configures.LoadFromJson(ReadShipped()));
    // The builder puts the id and the cell count into the object's name, so the name alone shows
    // which entry it was given.
    configures.BindPrefabBuilder([](Engine::World& world, Engine::Transform* parent,
                                    const BlockData& data) -> Engine::GameObject& {
        return world.CreateObject(data.id + "/" + std::to_string(data.templateCells.size()),
                                  parent);
    });
    Engine::World world;
    const BlockData& nine = configures.GetBlockById("Block_9");
    EXPECT_EQ(nine.prefab.name, "Block_9");
    // The call passes only a world and a parent, so the prefab itself must know its entry. One
    // shared binding would give the same name for both shapes.
    EXPECT_EQ(nine.prefab.build(world, nullptr).Name(), "Block_9/9");
    EXPECT_EQ(configures.GetBlockById("Block_11_4").prefab.build(world, nullptr).Name(),
              "Block_11_4/4");
}

}  // namespace
}  // namespace Tessel
