// The saved tray document on its own: the writer's exact text and the reader's rules for good
// and bad elements.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/SavedTray.h"
#include "foundation/Logger.h"
#include "tests/support/DeepJson.h"

namespace Tessel {
namespace {

using Kind = SavedTrayEntry::Kind;

// Checks the saved tray from both directions. Write turns three slots and a spawned count into
// JSON text, Parse turns text into a document or into nothing, and ReadSpawnedCount and ReadEntry
// pick values out of a parsed document. The reading tests build their documents with
// nlohmann::json directly, so the rules for single values are checked apart from the checks Parse
// makes on a whole text. Where a warning is expected, exactly one is, so a reader that reports the
// same fault twice fails as well.
TEST(SavedTrayWrite, CompactWithKeysInOrder) {
    const std::array<SavedTraySlot, 3> slots{{{"Block_9", 3, 90}, {}, {"Block_11_4", 1, 0}}};
    // The comparison is byte for byte, so key order and the absence of spaces are part of the
    // format. The empty middle slot is still written, with type -1, which keeps the third piece at
    // index 2 for ReadEntry.
    EXPECT_EQ(SavedTray::Write(slots, 12),
              R"({"blocks":[{"id":"Block_9","type":3,"blockAngle":90},)"
              R"({"id":"","type":-1,"blockAngle":0},)"
              R"({"id":"Block_11_4","type":1,"blockAngle":0}],"spawnedCount":12})");
}

TEST(SavedTrayWrite, EmptyTrayIsTheEmptyText) {
    // With no piece in any slot the count of 7 is dropped too. Parse takes the empty text as no
    // document and does so without a warning.
    EXPECT_EQ(SavedTray::Write({}, 7), "");
}

TEST(SavedTrayWrite, BadBytesInAnIdDoNotThrow) {
    // The byte 0xff can't occur in UTF-8, and nlohmann's dump throws on such a string unless told
    // to replace or ignore bad bytes.
    const std::array<SavedTraySlot, 3> slots{{{"Block_\xff", 1, 0}, {}, {}}};
    std::string text;
    EXPECT_NO_THROW(text = SavedTray::Write(slots, 1));
    // The text must still be valid JSON after the bad byte was dealt with. What the id reads back
    // as is left open.
    ASSERT_TRUE(SavedTray::Parse(text).has_value());
}

TEST(SavedTrayParse, NoDocumentCases) {
    struct Case {
        const char* name;
        std::string text;
        bool warns;
    } cases[] = {
        {"empty text", "", false},
        {"not JSON", "{\"blocks\":[", true},
        {"plain text", "hello", true},
        {"array root", "[1,2,3]", true},
        {"nested past the bound", Testing::WithDeepMember(R"({"blocks":[]})"), true},
        {"number root", "42", true},
        {"too long", "{\"blocks\":[],\"pad\":\"" + std::string(20000, 'x') + "\"}", true},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        EXPECT_FALSE(SavedTray::Parse(c.text).has_value()) << c.name;
        // The capture is made anew for each case, so one case's warning can't count towards the
        // next.
        EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), c.warns ? 1u : 0u) << c.name;
    }
}

// Fractions are cut off, so 12.9 gives 12. A missing or non-numeric count is quietly 0, while a
// number below zero or beyond int32_t (99999999999 against 2147483647) is 0 with a warning. The
// range has to be checked before the conversion, since casting a double such as 1e30 to an integer
// type is undefined.
TEST(SavedTrayRead, SpawnedCountRules) {
    struct Case {
        const char* json;
        int32_t expected;
        bool warns;
    } cases[] = {
        {R"({"spawnedCount":12})", 12, false},
        {R"({"spawnedCount":12.9})", 12, false},
        {R"({})", 0, false},
        {R"({"spawnedCount":"12"})", 0, false},
        {R"({"spawnedCount":null})", 0, false},
        {R"({"spawnedCount":-3})", 0, true},
        {R"({"spawnedCount":1e30})", 0, true},
        {R"({"spawnedCount":99999999999})", 0, true},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(SavedTray::ReadSpawnedCount(nlohmann::json::parse(c.json)), c.expected) << c.json;
        EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), c.warns ? 1u : 0u) << c.json;
    }
}

TEST(SavedTrayRead, ElementRules) {
    // An unknown type doesn't lose the piece: 9 and -1 both come back as this value, with the id
    // kept. A missing type is a different case and reads as Gray without a warning.
    const auto unknownType = static_cast<GridElementType>(-1);
    struct Case {
        const char* element;
        Kind kind;
        const char* id;
        GridElementType type;
        BlockAngle angle;
        bool warns;
    } cases[] = {
        {R"({"id":"Block_9","type":3,"blockAngle":90})", Kind::Piece, "Block_9",
         GridElementType::Pink, BlockAngle::ANGLE_90, false},
        {R"({"id":"Block_9","type":3})", Kind::Piece, "Block_9", GridElementType::Pink,
         BlockAngle::ANGLE_0, false},
        {R"({"id":"Block_9","type":3,"blockAngle":null})", Kind::Piece, "Block_9",
         GridElementType::Pink, BlockAngle::ANGLE_0, false},
        {R"({"id":"Block_9","type":5.7,"blockAngle":270.2})", Kind::Piece, "Block_9",
         GridElementType::Cyan, BlockAngle::ANGLE_270, false},
        {R"({"id":"Block_9"})", Kind::Piece, "Block_9", GridElementType::Gray, BlockAngle::ANGLE_0,
         false},
        {R"({"id":"Nope","type":2,"blockAngle":180})", Kind::Piece, "Nope", GridElementType::Yellow,
         BlockAngle::ANGLE_180, false},
        // The empty id wins over whatever the other keys hold.
        {R"({"id":"","type":4,"blockAngle":90})", Kind::Empty, "", GridElementType::Gray,
         BlockAngle::ANGLE_0, false},
        {R"({"type":4})", Kind::Empty, "", GridElementType::Gray, BlockAngle::ANGLE_0, false},
        // Values no game writes.
        {R"({"id":"Block_9","type":9})", Kind::Piece, "Block_9", unknownType, BlockAngle::ANGLE_0,
         true},
        {R"({"id":"Block_9","type":-1})", Kind::Piece, "Block_9", unknownType, BlockAngle::ANGLE_0,
         true},
        {R"({"id":"Block_9","type":1,"blockAngle":45})", Kind::Piece, "Block_9",
         GridElementType::Blue, BlockAngle::ANGLE_0, true},
        {R"({"id":"Block_9","type":1,"blockAngle":360})", Kind::Piece, "Block_9",
         GridElementType::Blue, BlockAngle::ANGLE_0, true},
        {R"({"id":"Block_9","type":1,"blockAngle":-90})", Kind::Piece, "Block_9",
         GridElementType::Blue, BlockAngle::ANGLE_0, true},
        {R"({"id":"Block_9","type":1,"blockAngle":1e300})", Kind::Piece, "Block_9",
         GridElementType::Blue, BlockAngle::ANGLE_0, true},
        // Malformed elements: dealt fresh.
        {R"("Block_9")", Kind::Absent, "", GridElementType::Gray, BlockAngle::ANGLE_0, true},
        {R"(null)", Kind::Absent, "", GridElementType::Gray, BlockAngle::ANGLE_0, true},
        {R"({"id":9,"type":1})", Kind::Absent, "", GridElementType::Gray, BlockAngle::ANGLE_0,
         true},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        // The explicit array call keeps a single element wrapped in an array, so index 0 below
        // reaches the element itself.
        const nlohmann::json node = {
            {"blocks", nlohmann::json::array({nlohmann::json::parse(c.element)})}};
        const SavedTrayEntry entry = SavedTray::ReadEntry(node, 0);
        EXPECT_EQ(entry.kind, c.kind) << c.element;
        EXPECT_EQ(entry.id, c.id) << c.element;
        // Type and angle count for pieces alone, so the values in the other rows are fillers. The
        // id is compared for every kind and must be empty for Empty and Absent.
        if (c.kind == Kind::Piece) {
            EXPECT_EQ(entry.type, c.type) << c.element;
            EXPECT_EQ(entry.angle, c.angle) << c.element;
        }
        EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), c.warns ? 1u : 0u) << c.element;
    }
}

// One element leaves indices 1 and 2 without data, and a "blocks" that is missing, an object or a
// string holds no elements either. These slots are Absent rather than Empty: Empty needs an
// element that is there and has no id.
TEST(SavedTrayRead, SlotsBeyondTheArrayAreAbsent) {
    for (const char* json : {R"({"blocks":[{"id":"Block_1","type":1}]})", R"({})",
                             R"({"blocks":{"id":"Block_1"}})", R"({"blocks":"Block_1"})"}) {
        const nlohmann::json node = nlohmann::json::parse(json);
        EXPECT_EQ(SavedTray::ReadEntry(node, 1).kind, Kind::Absent) << json;
        EXPECT_EQ(SavedTray::ReadEntry(node, 2).kind, Kind::Absent) << json;
    }
}

}  // namespace
}  // namespace Tessel
