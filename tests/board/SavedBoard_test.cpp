// The saved board document: its exact text, the round trip, and documents that are bad.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/SavedDataJson.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "tests/board/BoardTestFixture.h"
#include "tests/support/DeepJson.h"

namespace Tessel {
namespace {

using Testing::BoardWorld;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// "x,y=t" for every filled cell by column then row.
std::string Describe(const BoardWorld& w) {
    // An empty cell has null typeData and adds nothing, so an empty board gives "". The space goes
    // in only once something is written: Blue at (3,7) alone gives "3,7=1".
    std::string out;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (const GridElementTypeData* data = w.Cell(x, y).typeData())
                out += fmt::format("{}{},{}={}", out.empty() ? "" : " ", x, y,
                                   static_cast<int>(data->type));
    return out;
}

TEST(SavedBoard, WritesCompactTextByColumnThenRowAndRoundTrips) {
    // Declared outside the block because it must outlive the first world and feed the second.
    std::string text;
    {
        BoardWorld w;
        w.Configure();
        // With no filled cell the grid key is left out altogether, rather than written as an empty
        // array.
        EXPECT_EQ(w.board->GetBoardData(), "{}");
        // Filled in neither column nor row order, so the sorted text below must come from cell
        // positions and not from the order of filling.
        w.Fill(3, 7, GridElementType::Blue);
        w.Fill(0, 1, GridElementType::Cyan);
        w.Fill(0, 0, GridElementType::Yellow);
        text = w.board->GetBoardData();
        EXPECT_EQ(text,
                  R"({"grid":[{"coordX":0,"coordY":0,"type":2},{"coordX":0,"coordY":1,"type":5},)"
                  R"({"coordX":3,"coordY":7,"type":1}]})");
        w.board->SaveBoardData();
        EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), text);
    }
    // A fresh board loads it back, and the colours are recounted.
    BoardWorld other;
    other.Configure();
    // The text has to be stored again, and only after `other` exists: the BoardWorld constructor
    // deletes all prefs, including what SaveBoardData wrote above.
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, text);
    other.board->LoadBoardData();
    EXPECT_EQ(Describe(other), "0,0=2 0,1=5 3,7=1");
    EXPECT_EQ(other.board->GetBoardData(), text);
    EXPECT_EQ(other.board->typeCountDictionary().at(GridElementType::Cyan), 1);
    EXPECT_EQ(other.Cell(0, 1).typeData(), &other.Colour(GridElementType::Cyan))
        << "cells hold the catalogue's own record";
}

TEST(SavedBoard, LoadingAddsToTheBoardAndLaterEntriesWin) {
    BoardWorld w;
    w.Configure();
    w.Fill(6, 6, GridElementType::Green);
    // Both entries name cell (2,2), first with type 1 and then with type 3, and it ends as 3. Cell
    // (6,6) is not in the document and keeps its Green.
    w.board->LoadBoardDataByJsonNode(nlohmann::json::parse(
        R"({"grid":[{"coordX":2,"coordY":2,"type":1},{"coordX":2,"coordY":2,"type":3}]})"));
    EXPECT_EQ(Describe(w), "2,2=3 6,6=4");
}

TEST(SavedBoard, AbsentOrEmptyValueLeavesTheBoardAsItIs) {
    BoardWorld w;
    w.Configure();
    w.Fill(1, 1, GridElementType::Pink);
    ScopedLogCapture capture;
    for (const char* stored : {"", "{}"}) {
        PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, stored);
        w.board->LoadBoardData();
        EXPECT_EQ(Describe(w), "1,1=3") << stored;
    }
    // Still 1 after two loads: neither value clears the count or adds the Pink cell to it again.
    EXPECT_EQ(w.board->typeCountDictionary().at(GridElementType::Pink), 1);
    EXPECT_THAT(capture.Lines(), IsEmpty());
}

TEST(SavedBoard, TableOfBadDocuments) {
    // Spaces inside an array are valid JSON, so this would parse as an empty grid. Only its length
    // is bad, 11 bytes of wrapper over the limit.
    const std::string huge = R"({"grid":[)" + std::string(MAX_SAVED_DOCUMENT_BYTES, ' ') + R"(]})";
    std::string many = R"({"grid":[)";
    // Entries 0 to 63 cover each cell once, from (0,0) to (7,7). Entries 64 to 69 wrap round to
    // (0,0) to (5,0) with the same type, so the surplus shows in the warning count and not in the
    // cells.
    for (int i = 0; i < 70; ++i)
        many += fmt::format(R"({}{{"coordX":{},"coordY":{},"type":1}})", i ? "," : "", i % 8,
                            (i / 8) % 8);
    many += "]}";
    // Must follow the order and spacing of Describe, since the two strings are compared whole.
    std::string full;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            full += fmt::format("{}{},{}=1", full.empty() ? "" : " ", x, y);
    struct Case {
        const char* name;
        std::string stored;
        std::string loaded;  // Describe() afterwards
        size_t warnings;
    } cases[] = {
        {"not JSON", "{\"grid\":[{\"coordX\":1", "", 1},
        {"not an object", "[1,2,3]", "", 1},
        {"nested past the bound",
         Testing::WithDeepMember(R"({"grid":[{"coordX":1,"coordY":1,"type":1}]})"), "", 1},
        {"a bare number", "42", "", 1},
        {"too large", huge, "", 1},
        {"grid not an array", R"({"grid":{"coordX":1}})", "", 1},
        {"no grid key", R"({"cells":[{"coordX":1,"coordY":1,"type":1}]})", "", 0},
        {"cells outside 0..7 are skipped one by one",
         R"({"grid":[{"coordX":8,"coordY":0,"type":1},{"coordX":-1,"coordY":2,"type":1},)"
         R"({"coordX":2,"coordY":3,"type":1},{"coordX":0,"coordY":1e300,"type":1}]})",
         "2,3=1", 3},
        {"an element that is not an object is skipped",
         R"({"grid":[7,{"coordX":1,"coordY":1,"type":4}]})", "1,1=4", 1},
        {"fractions drop toward zero", R"({"grid":[{"coordX":2.9,"coordY":0.2,"type":3.7}]})",
         "2,0=3", 0},
        {"missing or non-numeric fields read as 0",
         R"({"grid":[{"coordY":5,"type":2},{"coordX":"4","coordY":4}]})", "0,4=0 0,5=2", 0},
        {"unknown colour shows as the second record",
         R"({"grid":[{"coordX":1,"coordY":2,"type":9},{"coordX":1,"coordY":3,"type":-4}]})",
         "1,2=1 1,3=1", 2},
        {"more entries than cells: the first 64 are read", many, full, 1},
    };
    for (const Case& c : cases) {
        // Each case needs its own world, because loading adds to the cells already on the board.
        BoardWorld w;
        w.Configure();
        PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, c.stored);
        // Starts after Configure, so that only lines logged by the load are counted.
        ScopedLogCapture capture;
        w.board->LoadBoardData();
        EXPECT_EQ(Describe(w), c.loaded) << c.name;
        EXPECT_EQ(capture.Lines(Logger::Level::Warning).size(), c.warnings) << c.name;
        EXPECT_THAT(capture.Lines(Logger::Level::Error), IsEmpty()) << c.name;
    }
}

TEST(SavedDataJson, ReadingRules) {
    const nlohmann::json node = nlohmann::json::parse(
        R"({"i":-3,"f":-2.9,"big":1e30,"neg":-1e30,"u":18446744073709551615,"s":"text",
            "n":null,"a":[1,2],"o":{}})");
    EXPECT_EQ(ReadSavedInt(node, "i"), -3);
    // Truncation goes toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(ReadSavedInt(node, "f"), -2);
    EXPECT_EQ(ReadSavedInt(node, "big"), INT64_MAX);
    EXPECT_EQ(ReadSavedInt(node, "neg"), INT64_MIN);
    // This is 2^64 - 1, which the parser holds as an unsigned number. A plain cast to int64 would
    // turn it into -1, so it has to be clamped.
    EXPECT_EQ(ReadSavedInt(node, "u"), INT64_MAX);
    // At the edges of the int64 range, numbers written with a fraction or an exponent (doubles):
    // 2^63 is one past the largest int64 and clamps; -2^63 and the largest double below 2^63 fit.
    const nlohmann::json edges = nlohmann::json::parse(
        R"({"two63":9223372036854775808.0,"below":9223372036854774784.0,
            "minus63":-9223372036854775808.0,"e19":1e19})");
    EXPECT_EQ(ReadSavedInt(edges, "two63"), INT64_MAX);
    // Doubles just below 2^63 lie 1024 apart, so this is 2^63 - 1024. It must come back exactly,
    // not clamped to INT64_MAX.
    EXPECT_EQ(ReadSavedInt(edges, "below"), 9223372036854774784);
    EXPECT_EQ(ReadSavedInt(edges, "minus63"), INT64_MIN);
    EXPECT_EQ(ReadSavedInt(edges, "e19"), INT64_MAX);
    // A wrong kind of value and a missing key both read as 0, just like a stored 0. HasSavedNumber
    // is what tells a number from a null.
    for (const char* zero : {"s", "n", "a", "o", "missing"}) {
        EXPECT_EQ(ReadSavedInt(node, zero), 0) << zero;
    }
    EXPECT_TRUE(HasSavedNumber(node, "f"));
    EXPECT_FALSE(HasSavedNumber(node, "n"));
    EXPECT_EQ(ReadSavedString(node, "s"), "text");
    // A number is not turned into text: -3 reads as "" and not as "-3".
    EXPECT_EQ(ReadSavedString(node, "i"), "");
    EXPECT_EQ(ReadSavedString(node, "missing"), "");
    EXPECT_EQ(ReadSavedArray(node, "a").size(), 2u);
    EXPECT_TRUE(ReadSavedArray(node, "s").empty());
    // Here the node itself is a number with no members to look up, and the result is still an
    // empty array.
    EXPECT_TRUE(ReadSavedArray(nlohmann::json(5), "a").empty());

    ScopedLogCapture capture;
    EXPECT_FALSE(ParseSavedDocument("{", "Saved tray").has_value());
    // An ASSERT, because the next line indexes the first entry and must not run on an empty list.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_THAT(capture.Lines()[0], HasSubstr("Saved tray: "));
    EXPECT_TRUE(ParseSavedDocument(R"({"blocks":[]})", "Saved tray").has_value());
}

}  // namespace
}  // namespace Tessel
