// The spawner's tray and deal: configuration, the weighted shape draw with its windows of 45,
// limits, unlock counts, unique rule and early boost, and the balanced colour. Seeds are fixed,
// so the statistical cases are deterministic; their tolerances are many standard deviations
// wide so that a change of seed would not flip them either.

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "tests/board/BlockSpawnerTestFixture.h"

namespace Tessel {
namespace {

using Testing::ShapeJson;
using Testing::SpawnerWorld;

// Drives the spawner in a stepped world and checks what it deals. Small catalogues joined from
// ShapeJson entries isolate one rule of the shape draw at a time, while the shipped one serves the
// tray and colour cases. A deal weighs the shapes by counts kept since the last reset and since
// the window opened, then picks a colour from the cells counted on the board. The spawner must be
// configured before it deals. Tests that need a long run of single deals drop each piece at once,
// so the tray rules stay out of the way.
std::string Catalogue(std::initializer_list<std::string> entries) {
    std::string list;
    for (const std::string& entry : entries) {
        list += (list.empty() ? "" : ",") + entry;
    }
    return "{\"blocks\":[" + list + "]}";
}

TEST(BlockSpawnerConfigure, RulesFollowTheCatalogueAndTheTrayStartsEmpty) {
    SpawnerWorld w;
    // The board is configured first, then the spawner by hand instead of through ConfigureAll, so
    // that the frame between the call and its callback can be seen.
    w.Configure();
    bool done = false;
    w.spawner->Configure([&done] { done = true; });
    EXPECT_FALSE(done) << "the callback waits one frame";
    w.world.Step();
    EXPECT_TRUE(done);

    const auto& rules = w.spawner->blockRules();
    ASSERT_EQ(rules.size(), w.shapes.blocks().size());
    std::vector<std::string> unique;
    for (size_t i = 0; i < rules.size(); ++i) {
        const BlockData& data = w.shapes.blocks()[i];
        EXPECT_EQ(rules[i].id, data.id);
        // Rules point into the catalogue, so its entries have to stay in place for as long as the
        // rules are used.
        EXPECT_EQ(rules[i].availableAngles, &data.availableAngles) << "shared, not copied";
        EXPECT_EQ(rules[i].prefab, &data.prefab);
        EXPECT_EQ(rules[i].spawnedCountOnARow, 0);
        // Before the first deal a shape with an unlock count weighs 0 and an open one weighs 1.
        EXPECT_EQ(rules[i].probability, data.availableFromSpawnCount > 0 ? 0.f : 1.f) << data.id;
        if (data.isUniqueBlock) {
            unique.push_back(data.id);
        }
    }
    // The unique ids keep the order of the catalogue.
    EXPECT_EQ(w.spawner->uniqueIds(), unique);
    EXPECT_TRUE(w.spawner->CheckIfShouldBeSpawnMore());
    EXPECT_EQ(w.spawner->spawnedCount(), 0);
}

TEST(BlockSpawnerConfigure, FewerThanThreeSlotsIsAnError) {
    SpawnerWorld w;
    ScopedLogCapture log;
    // The array type fixes the length at three, so a missing slot is expressed as a null entry.
    std::array<Engine::Transform*, 3> two{w.slots[0], w.slots[1], nullptr};
    w.spawner->SetSpawningPositions(two);
    EXPECT_EQ(log.Lines(Logger::Level::Error),
              std::vector<std::string>{"e Block Spawner: need 3 spawning positions"});
}

TEST(BlockSpawnerRule, AnglesAndStoredOffsets) {
    SpawnerWorld w;
    w.ConfigureAll();
    // This points into the spawner's own rule list, which is not rebuilt in the rest of this test.
    const BlockSpawnRule* corner = nullptr;
    for (const BlockSpawnRule& rule : w.spawner->blockRules()) {
        if (rule.id == "Block_13_1") {
            corner = &rule;
        }
    }
    ASSERT_NE(corner, nullptr);
    std::map<BlockAngle, int> seen;
    for (int i = 0; i < 4000; ++i) {
        ++seen[corner->GetRandomAngle(w.world.GetRandom())];
    }
    // Four angles at equal chance give about 1000 of 4000 draws each.
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [angle, count] : seen) {
        EXPECT_NEAR(count, 1000, 150) << static_cast<int>(angle);
    }
    const BlockData& data = w.shapes.GetBlockById("Block_13_1");
    for (size_t i = 0; i < data.availableAngles.size(); ++i) {
        // Angles and stored lists run in parallel: entry i of one belongs to entry i of the other.
        EXPECT_EQ(corner->GetChildrenCoordinatesByAngle(data.availableAngles[i]),
                  data.childrenCoordinateByAngleList[i].childrenCoordinate);
    }
    const BlockData& bar = w.shapes.GetBlockById("Block_11_3");
    // A rule can be built straight from an entry, without a spawner.
    const BlockSpawnRule rule = BlockSpawnRule::FromData(bar);
    EXPECT_EQ(rule.GetChildrenCoordinatesByAngle(BlockAngle::ANGLE_180),
              bar.childrenCoordinateByAngleList.front().childrenCoordinate)
        << "an angle the shape is not dealt at gives the first stored list";
}

TEST(BlockSpawnerTray, DealsThreeShowsThemAndCountsTheirCells) {
    SpawnerWorld w;
    w.ConfigureAll();
    w.spawner->SpawnAndShowBlocks();
    EXPECT_EQ(w.spawner->spawnedCount(), 3);
    EXPECT_FALSE(w.spawner->CheckIfShouldBeSpawnMore());
    std::map<GridElementType, int32_t> cells;
    for (int i = 0; i < 3; ++i) {
        Block* block = w.spawner->GetBlock(i);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetTransform().Parent(), w.trayContainer);
        // Slots and pieces are children of the same container, so their local positions can be
        // compared directly. The original position below is in world space.
        EXPECT_EQ(block->GetTransform().LocalPosition(), w.slots[i]->LocalPosition());
        EXPECT_EQ(block->originalPosition(), w.slots[i]->Position());
        EXPECT_EQ(block->GetTransform().LocalScale().x, 0.f) << "made at scale 0";
        // The expected offsets come from a fresh rule for the piece's own id and angle, so the
        // check holds whatever shape was drawn.
        EXPECT_EQ(block->relativeGridCoordinates(),
                  BlockSpawnRule::FromData(w.shapes.GetBlockById(block->Id()))
                      .GetChildrenCoordinatesByAngle(block->blockAngle()));
        cells[block->typeData().type] += static_cast<int32_t>(block->elements().size());
    }
    for (GridElementType type : PLAYABLE_TYPES) {
        // A type that was not dealt has no entry in the local map, where operator[] gives 0, as
        // Count does for a missing type.
        EXPECT_EQ(w.Count(type), cells[type]) << "the empty board counts only the dealt cells";
    }
    w.world.Step();  // shown one frame later
    w.Steps(13);
    for (int i = 0; i < 3; ++i) {
        // A piece in the tray rests at half size, so the growth from 0 ends at 0.5 and not at 1.
        EXPECT_FLOAT_EQ(w.spawner->GetBlock(i)->GetTransform().LocalScale().x, 0.5f);
    }
}

TEST(BlockSpawnerTray, RemoveDespawnAndTheRefill) {
    SpawnerWorld w;
    w.ConfigureAll();
    w.spawner->SpawnAndShowBlocks();
    Block* first = w.spawner->GetBlock(0);
    w.spawner->RemoveBlock(0);
    EXPECT_EQ(w.spawner->GetBlock(0), nullptr);
    // RemoveBlock only empties the slot and the piece stays active. DespawnBlock also counts
    // towards emptying the tray, as the refill below shows.
    EXPECT_TRUE(first->GetGameObject().ActiveSelf()) << "RemoveBlock leaves the piece alone";
    w.spawner->DespawnBlock(1);
    // Two slots are empty but the third still holds a piece, so nothing is dealt yet and the count
    // stays at 3.
    EXPECT_FALSE(w.spawner->CheckIfShouldBeSpawnMore());
    EXPECT_EQ(w.spawner->spawnedCount(), 3);
    w.spawner->DespawnBlock(2);
    EXPECT_FALSE(w.spawner->CheckIfShouldBeSpawnMore()) << "the last despawn deals a new tray";
    // The count covers all deals since the last reset, not the pieces on show: 3 + 3 = 6.
    EXPECT_EQ(w.spawner->spawnedCount(), 6);
}

TEST(BlockSpawnerTray, TutorialPositionIsSlotOne) {
    SpawnerWorld w;
    w.ConfigureAll();
    // The answer is the same before and after dealing, so it comes from the slot and needs no
    // piece.
    EXPECT_EQ(w.spawner->GetTutorialBlockWorldPosition(), w.slots[1]->Position().XY());
    w.spawner->SpawnAndShowBlocks();
    EXPECT_EQ(w.spawner->GetTutorialBlockWorldPosition(), w.slots[1]->Position().XY());
}

TEST(BlockSpawnerTray, ShowAndHideMoveTheSpawnerNode) {
    SpawnerWorld w;
    w.ConfigureAll();
    Engine::Transform& node = w.spawner->GetTransform();
    w.spawner->Hide(0.5f);
    // 31 frames outlast the 0.5 move, so the node has reached its target when it is read.
    w.Steps(31);
    EXPECT_FLOAT_EQ(node.LocalPosition().y, -15.f);
    w.spawner->Show(0.5f);
    w.Steps(31);
    // -6.13 is the height the fixture gave the node, so Show brings it back to where it began.
    EXPECT_FLOAT_EQ(node.LocalPosition().y, -6.13f);
}

TEST(BlockSpawnerTray, ResetAndHandleLoseClearTheSavedTray) {
    SpawnerWorld w;
    w.ConfigureAll();
    w.spawner->SpawnAndShowBlocks();
    // The pointer is taken now because Reset empties the slot. The object itself goes back to the
    // pool and can still be read through it.
    Block* piece = w.spawner->GetBlock(0);
    w.spawner->SaveBlocks();
    ASSERT_NE(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, ""), "");
    w.spawner->HandleLose();
    // The default "x" would come back if the key were gone, so this also shows that the key is
    // kept with an empty value.
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "x"), "");
    EXPECT_FALSE(w.spawner->CheckIfShouldBeSpawnMore()) << "HandleLose keeps the tray";

    // HandleLose has just cleared the saved tray, so it is saved again to give Reset something to
    // clear.
    w.spawner->SaveBlocks();
    w.spawner->Reset();
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "x"), "");
    EXPECT_TRUE(w.spawner->CheckIfShouldBeSpawnMore());
    EXPECT_EQ(w.spawner->spawnedCount(), 0);
    EXPECT_FALSE(piece->GetGameObject().ActiveSelf()) << "back in the pool";
}

TEST(BlockSpawnerTray, ChangeBlockKeepsTheCounts) {
    SpawnerWorld w;
    w.ConfigureAll();
    w.spawner->SpawnAndShowBlocks();
    // auto drops the reference and copies the map, so later changes on the board can't alter this
    // snapshot.
    const auto before = w.board->typeCountDictionary();
    w.spawner->ChangeBlock(1, "Block_13_1", BlockAngle::ANGLE_270, GridElementType::Green);
    Block* changed = w.spawner->GetBlock(1);
    EXPECT_EQ(changed->Id(), "Block_13_1");
    EXPECT_EQ(changed->blockAngle(), BlockAngle::ANGLE_270);
    EXPECT_EQ(changed->typeData().type, GridElementType::Green);
    EXPECT_EQ(changed->GetTransform().LocalPosition(), w.slots[1]->LocalPosition());
    // No entry has this id, so the cells come from the fallback, the first shape with its single
    // cell.
    w.spawner->ChangeAllBlocks("Block_999", BlockAngle::ANGLE_0, GridElementType::Cyan);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.spawner->GetBlock(i)->Id(), "Block_999") << "the id is kept as given";
        EXPECT_EQ(w.spawner->GetBlock(i)->elements().size(), 1u) << "the first shape's cells";
    }
    // The new pieces differ in colour and cell count, yet the board's totals stay as they were
    // dealt. Swapping pieces is no deal, so the spawned count stays at 3 too.
    EXPECT_EQ(w.board->typeCountDictionary(), before);
    EXPECT_EQ(w.spawner->spawnedCount(), 3);
}

// --- the shape draw --------------------------------------------------------------------------

TEST(BlockSpawnerDraw, LimitsHoldWithinEachWindowOf45) {
    // A limit of 2 allows two deals per window, 0 allows none, and the default -1 sets no limit.
    SpawnerWorld w(
        11, Catalogue({ShapeJson("Limited2", 0, 2), ShapeJson("Free"), ShapeJson("Never", 0, 0)}));
    w.ConfigureAll();
    std::map<std::string, int> window;
    for (int deal = 1; deal <= 45 * 4; ++deal) {
        ++window[w.DealAndDrop()];
        if (deal % 45 == 0) {
            // Exactly 2 and not merely at most 2: at even weights, 45 deals practically always use
            // up the limit. The rest is 45 - 2 = 43.
            EXPECT_EQ(window["Limited2"], 2) << "window ending at deal " << deal;
            EXPECT_EQ(window["Never"], 0);
            EXPECT_EQ(window["Free"], 43);
            window.clear();
        }
    }
}

// Limits that add up to the window leave exactly one shape available at the window's last deal
// and none after it, so the counts must clear on the very deal that opens the next window: a
// window one deal too long deals a shape over its limit, one too short deals it early.
TEST(BlockSpawnerDraw, CountsClearExactlyAtTheWindowsEnd) {
    // 1 + 44 = 45, so every deal of a window is forced to use up the limits exactly.
    SpawnerWorld w(13, Catalogue({ShapeJson("Once", 0, 1), ShapeJson("Filler", 0, 44)}));
    w.ConfigureAll();
    std::map<std::string, int> window;
    for (int deal = 1; deal <= 45 * 3; ++deal) {
        ++window[w.DealAndDrop()];
        if (deal % 45 == 0) {
            EXPECT_EQ(window["Once"], 1) << "window ending at deal " << deal;
            EXPECT_EQ(window["Filler"], 44) << "window ending at deal " << deal;
            window.clear();
        }
        // Deals 1, 46 and 91 open a window. Without clearing, the sum after deal 46 would be 46
        // and not 1.
        if (deal % 45 == 1) {
            const auto& rules = w.spawner->blockRules();
            EXPECT_EQ(rules[0].spawnedCountOnARow + rules[1].spawnedCountOnARow, 1)
                << "deal " << deal << " opens a window: only it is counted";
        }
    }
}

TEST(BlockSpawnerDraw, WindowCountersClearOnTheFirstDealOfAGame) {
    SpawnerWorld w(3, Catalogue({ShapeJson("Limited1", 0, 1), ShapeJson("Free")}));
    w.ConfigureAll();
    for (int i = 0; i < 30; ++i) {
        w.DealAndDrop();
    }
    // The next checks need the limit to be used up, so the test stops here if the shape never
    // came.
    ASSERT_EQ(w.spawner->blockRules()[0].spawnedCountOnARow, 1);
    w.spawner->Reset();
    EXPECT_EQ(w.spawner->blockRules()[0].spawnedCountOnARow, 1) << "Reset leaves them";
    // The first deal of a new game clears the counts before it draws, then counts its own shape,
    // so the sum below is 1 whichever shape came.
    w.DealAndDrop();
    EXPECT_LE(w.spawner->blockRules()[0].spawnedCountOnARow, 1);
    EXPECT_EQ(w.spawner->blockRules()[0].spawnedCountOnARow +
                  w.spawner->blockRules()[1].spawnedCountOnARow,
              1)
        << "only the new game's first deal is counted";
}

TEST(BlockSpawnerDraw, ShapesUnlockAtTheirSpawnCount) {
    // Unlocking looks at the deals already made: with 6 done, deal 7 is the first that can be
    // Late.
    SpawnerWorld w(5, Catalogue({ShapeJson("Early"), ShapeJson("Late", 6)}));
    w.ConfigureAll();
    int late = 0;
    for (int deal = 1; deal <= 200; ++deal) {
        const bool isLate = w.DealAndDrop() == "Late";
        if (deal <= 6) {
            EXPECT_FALSE(isLate) << "deal " << deal;
        }
        late += isLate ? 1 : 0;
    }
    // 194 deals at even weights give 97 on average.
    EXPECT_NEAR(late, 97, 35) << "about half of deals 7..200";
}

TEST(BlockSpawnerDraw, EveryWeightZeroDealsTheFirstShape) {
    SpawnerWorld w(5, Catalogue({ShapeJson("A", 0, 0), ShapeJson("B", 0, 0)}));
    w.ConfigureAll();
    for (int i = 0; i < 20; ++i) {
        // With all weights at 0 the draw falls back to the first entry, even though its limit of 0
        // forbids it. A deal therefore always yields a piece.
        EXPECT_EQ(w.DealAndDrop(), "A");
    }
}

TEST(BlockSpawnerDraw, NoSecondUniqueShapeInATray) {
    SpawnerWorld w(21, Catalogue({ShapeJson("U1", 0, -1, true), ShapeJson("Filler"),
                                  ShapeJson("U2", 0, -1, true)}));
    w.ConfigureAll();
    int traysWithUnique = 0;
    for (int tray = 0; tray < 300; ++tray) {
        w.spawner->SpawnAndShowBlocks();
        int unique = 0;
        for (int i = 0; i < 3; ++i) {
            // Anything but Filler is one of the two unique shapes, so U1 together with U2 counts
            // as two and fails.
            unique += w.spawner->GetBlock(i)->Id() != "Filler" ? 1 : 0;
        }
        EXPECT_LE(unique, 1) << "tray " << tray;
        traysWithUnique += unique;
        // Emptying the tray lets the next round start with no unique shape in it.
        w.spawner->Reset();
    }
    // P(no unique in a tray) = 1/3 * 1/3 * 1/3 when the first slot misses (weights 1:1:1).
    EXPECT_NEAR(traysWithUnique, 300 * (1.0 - 1.0 / 27.0), 20);
}

TEST(BlockSpawnerDraw, EarlyBoostWeighsFiveUntilTwoBoostedWereDealt) {
    SpawnerWorld w(9,
                   Catalogue({ShapeJson("Filler"), ShapeJson("Block_9"), ShapeJson("Block_13_1")}));
    w.ConfigureAll();
    for (int deal = 1; deal <= 12; ++deal) {
        // Both counters are read before the deal, because the deal sets the weights from them and
        // then moves them on.
        const int32_t boostedBefore = w.spawner->mustAvailableBlockSpawnedCount();
        const int32_t before = w.spawner->spawnedCount();
        const std::string id = w.DealAndDrop();
        const auto& rules = w.spawner->blockRules();
        // Up to nine earlier deals qualify, so deal 10 is the last that can be boosted, and only
        // while fewer than two boosted shapes were counted.
        const float expected = before <= 9 && boostedBefore < 2 ? 5.f : 1.f;
        EXPECT_EQ(rules[0].probability, 1.f) << "deal " << deal;
        EXPECT_EQ(rules[1].probability, expected) << "deal " << deal;
        EXPECT_EQ(rules[2].probability, expected) << "deal " << deal;
        const bool boosted = id != "Filler";
        // The counter goes on counting boosted deals up to deal 9; only the boost stops at 2.
        EXPECT_EQ(w.spawner->mustAvailableBlockSpawnedCount(),
                  boostedBefore + (boosted && deal <= 9 ? 1 : 0));
    }
    // This makes sure the run reached the cut-off at two, so the lower weight was checked for that
    // reason as well.
    EXPECT_GE(w.spawner->mustAvailableBlockSpawnedCount(), 2);
}

TEST(BlockSpawnerDraw, TenthDealCanBeBoostedButDoesNotCount) {
    // Filler runs out after nine deals, so deal 10 can only be the boosted shape, which unlocks
    // exactly then.
    SpawnerWorld w(
        4, Catalogue({ShapeJson("Filler", 0, 9), ShapeJson("Block_9", 9), ShapeJson("Spare", 10)}));
    w.ConfigureAll();
    // Block_9 needs 9 earlier deals and Spare needs 10, so Filler is the only choice nine times.
    for (int deal = 1; deal <= 9; ++deal) {
        EXPECT_EQ(w.DealAndDrop(), "Filler");
    }
    EXPECT_EQ(w.DealAndDrop(), "Block_9");
    // Filler is spent and Spare is still locked, so Block_9 is drawn. Its weight is 5 because nine
    // deals came before, but the counter stops at deal 9 and stays 0.
    EXPECT_EQ(w.spawner->blockRules()[1].probability, 5.f);
    EXPECT_EQ(w.spawner->mustAvailableBlockSpawnedCount(), 0);
    // The shape of deal 11 doesn't matter. Only its weights are read, and with the counter at 0 it
    // must be the deal number that ends the boost.
    w.DealAndDrop();
    EXPECT_EQ(w.spawner->blockRules()[1].probability, 1.f) << "deal 11 is never boosted";
}

TEST(BlockSpawnerDraw, BoostShowsInTheShippedCatalogue) {
    // At the first deal the shapes open from the start are 4 plain ones and 3 boosted: a boosted
    // shape is expected 15 times in 19.
    SpawnerWorld w(17);
    w.ConfigureAll();
    int boosted = 0;
    const int games = 2000;
    for (int game = 0; game < games; ++game) {
        const std::string id = w.DealAndDrop();
        boosted += id == "Block_9" || id == "Block_13_1" || id == "Block_11_4" ? 1 : 0;
        // Reset turns each deal into the first of a game. Otherwise the boost would end after two
        // boosted shapes.
        w.spawner->Reset();
    }
    // 3 boosted shapes at weight 5 make 15 and 4 plain ones make 4, so 15 of 19, or about 1578 of
    // 2000 games.
    EXPECT_NEAR(boosted, games * 15 / 19, 100);
}

// --- the balanced colour ---------------------------------------------------------------------

TEST(BlockSpawnerColour, WeightsFollowTheShares) {
    SpawnerWorld w(13);
    w.ConfigureAll();
    // Shares 40, 30, 20, 10, 0 per cent: only Green (weight 10) and Cyan (20) can be drawn.
    w.board->AddTypeCount(GridElementType::Blue, 4);
    w.board->AddTypeCount(GridElementType::Yellow, 3);
    w.board->AddTypeCount(GridElementType::Pink, 2);
    w.board->AddTypeCount(GridElementType::Green, 1);
    std::map<GridElementType, int> drawn;
    for (int i = 0; i < 3000; ++i) {
        // Drawing a colour adds no cells to the board, so the shares stay fixed for all 3000
        // draws.
        ++drawn[w.spawner->GetRandomBlockType()];
    }
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[GridElementType::Green], 1000, 120);
    EXPECT_NEAR(drawn[GridElementType::Cyan], 2000, 120);
}

TEST(BlockSpawnerColour, NothingCountedIsUniformWithTheDebugLine) {
    SpawnerWorld w(19);
    w.ConfigureAll();
    std::map<GridElementType, int> drawn;
    ScopedLogCapture log;
    for (int i = 0; i < 2500; ++i) {
        ++drawn[w.spawner->GetRandomBlockType()];
    }
    ASSERT_EQ(drawn.size(), 5u);
    for (const auto& [type, count] : drawn) {
        EXPECT_NE(type, GridElementType::Gray);
        EXPECT_NEAR(count, 500, 100);
    }
    // Each draw without counted cells logs one line. The expected text is exact, down to the space
    // at its end.
    EXPECT_EQ(log.Lines(Logger::Level::Debug).size(), 2500u);
    EXPECT_EQ(log.Lines(Logger::Level::Debug).front(),
              "d Spawner: Can't find a balanced block type ");
}

TEST(BlockSpawnerColour, EvenSharesGiveBlue) {
    SpawnerWorld w(23);
    w.ConfigureAll();
    for (GridElementType type : PLAYABLE_TYPES) {
        // 3 of 15 cells is 20 per cent for each type, so every weight is 0. Unlike an empty count,
        // this case is not drawn uniformly but gives the first type.
        w.board->AddTypeCount(type, 3);
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(w.spawner->GetRandomBlockType(), GridElementType::Blue);
    }
}

TEST(BlockSpawnerColour, ASecondPieceAvoidsTheFirstOnesColour) {
    // Each new tray starts from a recount of the empty board, so its first piece's colour holds
    // every counted cell when the second piece is dealt.
    SpawnerWorld w(27);
    w.ConfigureAll();
    std::set<GridElementType> firstColours;
    for (int tray = 0; tray < 200; ++tray) {
        w.spawner->SpawnAndShowBlocks();
        const GridElementType first = w.spawner->GetBlock(0)->typeData().type;
        firstColours.insert(first);
        // The first colour holds 100 per cent of the counted cells, far above the even 20, so its
        // weight is 0 for the second piece.
        EXPECT_NE(w.spawner->GetBlock(1)->typeData().type, first) << "tray " << tray;
        w.spawner->Reset();
    }
    EXPECT_EQ(firstColours.size(), 5u) << "the first piece's colour is uniform";
}

TEST(BlockSpawnerColour, TheBoardIsRecountedBeforeANewTray) {
    SpawnerWorld w(29);
    w.ConfigureAll();
    // Nothing on the board backs these 100 cells, so only a recount can remove them.
    w.board->AddTypeCount(GridElementType::Pink, 100);  // stale count from earlier deals
    for (int x = 0; x < 8; ++x) {
        w.Fill(x, 0, GridElementType::Yellow);
    }
    w.spawner->SpawnAndShowBlocks();
    int32_t dealtCells = 0;
    for (int i = 0; i < 3; ++i) {
        // Yellow starts with all 8 counted cells. Even after two nine-cell pieces it would hold 8
        // of 26, about 31 per cent, still above the even share, so it can't be drawn.
        EXPECT_NE(w.spawner->GetBlock(i)->typeData().type, GridElementType::Yellow);
        dealtCells += static_cast<int32_t>(w.spawner->GetBlock(i)->elements().size());
    }
    int32_t total = 0;
    for (GridElementType type : PLAYABLE_TYPES) {
        total += w.Count(type);
    }
    // If the stale cells were still counted, the total would be 100 higher.
    EXPECT_EQ(total, 8 + dealtCells);
}

TEST(BlockSpawnerTable, ProbabilityByMoveAndDifficulty) {
    using D = BlockDifficulty;
    // The cases sit on both sides of the band edges: 14 and 15, 29 and 30, 59 and 60. INTERMEDIATE
    // gives 0 in both bands tried, while a value outside the enum gives 100.
    struct Case {
        int moves;
        D difficulty;
        float expected;
    } cases[] = {
        {0, D::EASY, 75.f},
        {14, D::MEDIUM, 25.f},
        {14, D::HARD, 0.f},
        {15, D::EASY, 55.f},
        {29, D::HARD, 15.f},
        {30, D::MEDIUM, 45.f},
        {59, D::HARD, 20.f},
        {60, D::EASY, 30.f},
        {1000, D::MEDIUM, 40.f},
        {60, D::HARD, 30.f},
        {10, D::INTERMEDIATE, 0.f},
        {70, D::INTERMEDIATE, 0.f},
        {10, static_cast<D>(7), 100.f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockSpawner::GetProbabilityByMoveAndDifficulty(c.moves, c.difficulty),
                  c.expected)
            << c.moves << " " << static_cast<int>(c.difficulty);
    }
}

}  // namespace
}  // namespace Tessel
