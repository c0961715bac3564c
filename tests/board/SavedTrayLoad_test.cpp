// The spawner's saved tray: the round trip of shape ids, angles, colours and the deal count,
// and what each kind of bad stored document restores.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "tests/board/BlockSpawnerTestFixture.h"

namespace Tessel {
namespace {

using Testing::SpawnerWorld;

// Gives "" when nothing is stored. An empty tray saves that same text, so the two cannot be told
// apart here.
std::string Stored() {
    return PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
}

void Store(const std::string& text) {
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, text);
}

// A slot as "id@angle:type", "" when empty.
std::string Describe(const Block* block) {
    if (block == nullptr) {
        return "";
    }
    // The angle is written in degrees and the colour as its number, so a Yellow Block_9 that is
    // not turned reads "Block_9@0:2".
    return block->Id() + "@" + std::to_string(static_cast<int>(block->blockAngle())) + ":" +
           std::to_string(static_cast<int>(block->typeData().type));
}

// Runs the spawner's set-up again, as a new start of the app does.
void Restart(SpawnerWorld& w) {
    // The set-up may finish some steps later and reports through the callback, so the world is
    // stepped until it has. The callback refers to this local, which stays valid because the
    // function does not return before then.
    bool done = false;
    w.spawner->Configure([&done] { done = true; });
    while (!done) {
        w.world.Step();
    }
}

TEST(SavedTrayLoad, RoundTripOfIdsAnglesColoursAndCount) {
    SpawnerWorld w(31);
    w.ConfigureAll();
    w.spawner->SpawnAndShowBlocks();
    // Three pieces from the first tray and nine from these deals make the count of 12 that the
    // saved text holds.
    for (int i = 0; i < 9; ++i) {
        w.DealAndDrop();
    }
    // Known pieces replace the dealt ones, so the text can be compared exactly. Changing a piece
    // does not count as a deal, and the count stays at 12.
    w.spawner->ChangeBlock(0, "Block_13_1", BlockAngle::ANGLE_270, GridElementType::Pink);
    w.spawner->ChangeBlock(1, "Block_11_5", BlockAngle::ANGLE_90, GridElementType::Cyan);
    w.spawner->ChangeBlock(2, "Block_9", BlockAngle::ANGLE_0, GridElementType::Yellow);
    w.spawner->SaveBlocks();
    EXPECT_EQ(Stored(), R"({"blocks":[{"id":"Block_13_1","type":3,"blockAngle":270},)"
                        R"({"id":"Block_11_5","type":5,"blockAngle":90},)"
                        R"({"id":"Block_9","type":2,"blockAngle":0}],"spawnedCount":12})");

    Restart(w);
    // The tray must be empty after the restart; otherwise the pieces checked below could be left
    // over from before.
    ASSERT_TRUE(w.spawner->CheckIfShouldBeSpawnMore());
    // Taken after the restart and before the load, so a difference could come only from the
    // restored pieces.
    const auto counts = w.board->typeCountDictionary();
    w.spawner->LoadSavedBlocks();
    EXPECT_EQ(Describe(w.spawner->GetBlock(0)), "Block_13_1@270:3");
    EXPECT_EQ(Describe(w.spawner->GetBlock(1)), "Block_11_5@90:5");
    EXPECT_EQ(Describe(w.spawner->GetBlock(2)), "Block_9@0:2");
    EXPECT_EQ(w.spawner->spawnedCount(), 12);
    EXPECT_EQ(w.spawner->mustAvailableBlockSpawnedCount(), 0) << "not saved";
    for (const BlockSpawnRule& rule : w.spawner->blockRules()) {
        EXPECT_EQ(rule.spawnedCountOnARow, 0) << "not saved";
    }
    EXPECT_EQ(w.board->typeCountDictionary(), counts) << "restored pieces are not counted";
    for (int i = 0; i < 3; ++i) {
        Block* block = w.spawner->GetBlock(i);
        // The cell offsets are not in the document. They have to be worked out again from the
        // shape and the angle, and must match what a fresh deal of that shape would use.
        EXPECT_EQ(block->relativeGridCoordinates(),
                  BlockSpawnRule::FromData(w.shapes.GetBlockById(block->Id()))
                      .GetChildrenCoordinatesByAngle(block->blockAngle()))
            << block->Id();
        // Each piece waits at its slot with scale 0, so it stays out of sight until the caller
        // plays its entrance.
        EXPECT_EQ(block->GetTransform().LocalPosition(), w.slots[i]->LocalPosition());
        EXPECT_EQ(block->GetTransform().LocalScale().x, 0.f) << "shown by the caller";
    }
}

TEST(SavedTrayLoad, DealtTraysRoundTripThroughPooledPieces) {
    SpawnerWorld w(37);
    w.ConfigureAll();
    // Pieces come from the pool, so a restored one may have been another shape at another angle
    // before. Twenty rounds of changing trays would show anything kept from the earlier use.
    for (int game = 0; game < 20; ++game) {
        w.spawner->SpawnAndShowBlocks();
        // Text is kept rather than pointers, because the restart gives the old pieces back and the
        // same objects may return as other pieces.
        std::string before[3];
        for (int i = 0; i < 3; ++i) {
            before[i] = Describe(w.spawner->GetBlock(i));
        }
        const int32_t count = w.spawner->spawnedCount();
        w.spawner->SaveBlocks();
        Restart(w);
        w.spawner->LoadSavedBlocks();
        for (int i = 0; i < 3; ++i) {
            Block* block = w.spawner->GetBlock(i);
            EXPECT_EQ(Describe(block), before[i]);
            // The description covers id, angle and colour only, so the offsets are checked
            // separately for remains of an earlier shape.
            EXPECT_EQ(block->relativeGridCoordinates(),
                      BlockSpawnRule::FromData(w.shapes.GetBlockById(block->Id()))
                          .GetChildrenCoordinatesByAngle(block->blockAngle()))
                << block->Id();
        }
        EXPECT_EQ(w.spawner->spawnedCount(), count);
        for (int i = 0; i < 3; ++i) {
            w.spawner->DespawnBlock(i);  // the last one deals the next tray
        }
        // The despawns above have left a newly dealt tray behind, and this runs before the next
        // round deals its own.
        w.spawner->Reset();
    }
}

TEST(SavedTrayLoad, AnEmptyTraySavesTheEmptyTextAndLoadsFresh) {
    SpawnerWorld w(41);
    w.ConfigureAll();
    w.spawner->SaveBlocks();
    EXPECT_EQ(Stored(), "");
    // Empty text means there is nothing to restore, so all three slots are dealt and the count
    // goes from 0 to 3.
    w.spawner->LoadSavedBlocks();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(w.spawner->GetBlock(i), nullptr);
    }
    EXPECT_EQ(w.spawner->spawnedCount(), 3);
}

TEST(SavedTrayLoad, LoadingOverAFilledTrayReturnsTheOldPieces) {
    SpawnerWorld w(43);
    w.ConfigureAll();
    w.spawner->SpawnAndShowBlocks();
    // An entry with an empty id stands for an empty slot and is kept that way, so only the first
    // slot gets a piece.
    w.spawner->LoadBlocksByJsonNode(nlohmann::json::parse(
        R"({"blocks":[{"id":"Block_4","type":4,"blockAngle":0},{"id":""},{"id":""}]})"));
    EXPECT_EQ(Describe(w.spawner->GetBlock(0)), "Block_4@0:4");
    EXPECT_EQ(w.spawner->GetBlock(1), nullptr);
    EXPECT_EQ(w.spawner->GetBlock(2), nullptr);
    // One piece is out of the pool. If the three old ones had only been dropped from their slots,
    // this would read 4.
    EXPECT_EQ(Engine::ObjectPool::Of(w.world).SpawnedCount(), 1u);
}

TEST(SavedTrayLoad, BadDocuments) {
    // Each slot: "id@angle:type" restored, "" empty, "*" dealt fresh. The count stands at 5
    // before the load.
    struct Case {
        const char* name;
        std::string text;
        std::array<const char*, 3> slots;
        // The stored count replaces the current one, and each piece dealt fresh adds one, while
        // restored pieces add none. Two restored pieces with a stored 20 give 20 + 1 = 21. A
        // document without a count sets it to 0, so "{}" ends at 3. One that cannot be read leaves
        // the 5 in place and ends at 8. A negative count becomes 0.
        int32_t count;
        // A value that is present but unusable warns, such as angle 45, which is read as 0. A
        // missing angle also gives 0 but without a warning. Three empty slots warn as well and are
        // dealt fresh, because a tray with nothing in it would leave no piece to play.
        bool warns;
    } cases[] = {
        {"nothing stored", "", {"*", "*", "*"}, 8, false},
        {"not JSON", "{\"blocks\":[{\"id\":", {"*", "*", "*"}, 8, true},
        {"not an object", "[1,2,3]", {"*", "*", "*"}, 8, true},
        {"too long", "{\"x\":\"" + std::string(20000, 'x') + "\"}", {"*", "*", "*"}, 8, true},
        {"no keys", "{}", {"*", "*", "*"}, 3, false},
        {"blocks not an array",
         R"({"blocks":{"id":"Block_9"},"spawnedCount":20})",
         {"*", "*", "*"},
         23,
         false},
        {"two elements",
         R"({"blocks":[{"id":"Block_9","type":3,"blockAngle":0},)"
         R"({"id":"Block_13_1","type":1,"blockAngle":180}],"spawnedCount":20})",
         {"Block_9@0:3", "Block_13_1@180:1", "*"},
         21,
         false},
        {"empty id",
         R"({"blocks":[{"id":"Block_4","type":2,"blockAngle":0},)"
         R"({"id":"","type":4,"blockAngle":90},{"id":"Block_1","type":5,"blockAngle":0}],)"
         R"("spawnedCount":7})",
         {"Block_4@0:2", "", "Block_1@0:5"},
         7,
         false},
        {"all slots empty",
         R"({"blocks":[{"id":""},{"id":""},{"id":""}],"spawnedCount":7})",
         {"*", "*", "*"},
         10,
         true},
        {"unknown shape",
         R"({"blocks":[{"id":"Block_77","type":2,"blockAngle":0},{"id":""},{"id":""}],)"
         R"("spawnedCount":7})",
         {"Block_77@0:2", "", ""},
         7,
         true},
        {"unknown colour",
         R"({"blocks":[{"id":"Block_9","type":42,"blockAngle":0},{"id":""},{"id":""}]})",
         {"Block_9@0:1", "", ""},
         0,
         true},
        {"bad angle",
         R"({"blocks":[{"id":"Block_13_1","type":2,"blockAngle":45},{"id":""},{"id":""}]})",
         {"Block_13_1@0:2", "", ""},
         0,
         true},
        {"no angle",
         R"({"blocks":[{"id":"Block_13_1","type":2},{"id":""},{"id":""}]})",
         {"Block_13_1@0:2", "", ""},
         0,
         false},
        {"negative count",
         R"({"blocks":[{"id":"Block_1","type":2},{"id":""},{"id":""}],"spawnedCount":-5})",
         {"Block_1@0:2", "", ""},
         0,
         true},
        {"bad elements",
         R"({"blocks":["Block_9",null,{"id":7}],"spawnedCount":30})",
         {"*", "*", "*"},
         33,
         true},
    };
    for (const Case& c : cases) {
        SpawnerWorld w(47);
        w.ConfigureAll();
        // Brings the count to 5 and leaves the tray empty, so a count that was replaced can be
        // told from one that was kept.
        for (int i = 0; i < 5; ++i) {
            w.DealAndDrop();
        }
        Store(c.text);
        // Starts after the deals, so the warnings checked below belong to the load alone.
        ScopedLogCapture log;
        w.spawner->LoadSavedBlocks();
        for (int i = 0; i < 3; ++i) {
            const std::string expected = c.slots[static_cast<size_t>(i)];
            Block* block = w.spawner->GetBlock(i);
            if (expected == "*") {
                // A fresh deal may give any shape, so only the presence of a piece is checked.
                EXPECT_NE(block, nullptr) << c.name << ", slot " << i;
            } else {
                EXPECT_EQ(Describe(block), expected) << c.name << ", slot " << i;
            }
        }
        EXPECT_EQ(w.spawner->spawnedCount(), c.count) << c.name;
        // Checks only whether there was a warning, not how many; a document with several faults
        // may log more than one.
        EXPECT_EQ(!log.Lines(Logger::Level::Warning).empty(), c.warns) << c.name;
    }
}

TEST(SavedTrayLoad, AnUnknownShapeGetsTheFirstShapesCells) {
    SpawnerWorld w(53);
    w.ConfigureAll();
    // Only the first slot is stored. The other two are missing from the list, so they are dealt
    // fresh and are not looked at here.
    Store(R"({"blocks":[{"id":"Block_77","type":2,"blockAngle":90}],"spawnedCount":1})");
    w.spawner->LoadSavedBlocks();
    const Block* block = w.spawner->GetBlock(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Id(), "Block_77");
    // The piece needs some cells to be playable, so it borrows those of the first shape in the
    // catalogue while keeping its own id.
    EXPECT_EQ(block->elements().size(), w.shapes.blocks().front().templateCells.size());
    w.spawner->SaveBlocks();
    // Searches for this one entry instead of comparing the whole text, since the two freshly dealt
    // slots can hold anything. The angle of 90 must survive along with the id, so a catalogue that
    // knows the shape could still restore the piece.
    EXPECT_NE(Stored().find(R"({"id":"Block_77","type":2,"blockAngle":90})"), std::string::npos)
        << "the id is kept as stored";
}

}  // namespace
}  // namespace Tessel
