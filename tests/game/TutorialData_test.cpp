// The tutorial files: the shipped ones parse and their middle piece covers their targets; a bad
// file of any kind is refused with one error line, so that no step can hold the player for ever.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Logger.h"
#include "game/TutorialController.h"
#include "game/TutorialData.h"
#include "tests/board/BlockSpawnerTestFixture.h"
#include "tests/support/DeepJson.h"

namespace Tessel {
namespace {

using Testing::SpawnerWorld;

// Each file is checked twice: by the parser against the shape catalogue, then on the piece the
// spawner builds from the same tray node, since a mismatch between the two would leave a step that
// parses but cannot be played.
TEST(TutorialData, ShippedFilesParseAndTheirMiddlePieceCoversTheTargets) {
    SpawnerWorld w;
    w.ConfigureAll();
    // The names come from the controller's own list, so a step added there is tested here as well.
    for (const char* name : TutorialController::TUTORIAL_FILE_NAME_LIST) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(TESSEL_RESOURCE_DIR) + "/text/" + name + ".json");
        ASSERT_TRUE(in.good()) << "the file is not shipped";
        // This optional always holds a string, even an empty one, so the dereference below is
        // valid; a missing file is caught by the assertion above.
        const std::optional<std::string> text =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ScopedLogCapture log;
        const std::optional<TutorialData> step = ParseTutorialFile(*text, name, &w.shapes);
        ASSERT_TRUE(step.has_value());
        // The streamed front() is evaluated only when the expectation fails, that is, when there
        // is a line to show.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

        // The live piece, as the spawner builds it from the tray node, is the one that counts.
        w.spawner->LoadBlocksByJsonNode(*step->blockData);
        EXPECT_EQ(w.spawner->GetBlock(0), nullptr) << "only the tutorial piece is offered";
        EXPECT_EQ(w.spawner->GetBlock(2), nullptr) << "only the tutorial piece is offered";
        const Block* piece = w.spawner->GetBlock(TUTORIAL_BLOCK_SLOT);
        ASSERT_NE(piece, nullptr);
        // Any anchor will do here, as the targets differ from file to file.
        EXPECT_TRUE(FindTutorialDropAnchor(piece->relativeGridCoordinates(), step->targetPositions))
            << piece->Id() << " cannot cover the targets";
    }
}

TEST(TutorialData, BadFilesAreRefusedWithAnErrorLine) {
    SpawnerWorld w;
    w.ConfigureAll();
    // A bare member without outer braces, so that it can be joined into larger objects. The piece
    // sits in the middle of three slots.
    constexpr const char* kTray =
        R"("blocks":{"blocks":[{"id":""},{"id":"Block_11_2","type":1,"blockAngle":90},{"id":""}]})";
    // Targets are pasted in as raw JSON, so a case can pass a malformed value. With an empty board
    // the member and its comma are both left out: file("", "[]") gives the tray followed by
    // "targetPositions":[].
    const auto file = [&](const std::string& board, const std::string& targets) {
        return "{" + board + (board.empty() ? "" : ",") + kTray +
               ",\"targetPositions\":" + targets + "}";
    };
    // Block_11_2 at 90 degrees covers (x, y) and (x, y - 1).
    const std::string good = R"([{"coordX":2,"coordY":5},{"coordX":2,"coordY":4}])";
    struct Case {
        const char* what;
        std::string text;
    };
    // Cases aim to break one rule at a time. The off-board pair (8, 5), (8, 4) and the negative
    // pair (0, 0), (0, -1) both have the piece's vertical shape, so only the range check can
    // refuse them.
    const Case cases[] = {
        {"garbage", "Board_Tutorial_1 <html>"},
        {"not an object", "[1,2,3]"},
        {"nested past the bound", Testing::WithDeepMember(file("", good))},
        {"no targets", R"({"board":{},)" + std::string(kTray) + "}"},
        {"empty targets", file("", "[]")},
        {"targets not an array", file("", R"({"coordX":2,"coordY":5})")},
        {"target not an object", file("", "[7]")},
        {"target without coordY", file("", R"([{"coordX":2},{"coordX":2,"coordY":4}])")},
        {"text coordinate", file("", R"([{"coordX":"2","coordY":5},{"coordX":2,"coordY":4}])")},
        {"target off the board", file("", R"([{"coordX":8,"coordY":5},{"coordX":8,"coordY":4}])")},
        {"negative target", file("", R"([{"coordX":0,"coordY":0},{"coordX":0,"coordY":-1}])")},
        {"target twice", file("", R"([{"coordX":2,"coordY":5},{"coordX":2,"coordY":5}])")},
        {"target under the step's own board",
         file(R"("board":{"grid":[{"coordX":2,"coordY":4,"type":3}]})", good)},
        {"board not an object", file(R"("board":[])", good)},
        {"no tray", R"({"board":{},"targetPositions":)" + good + "}"},
        {"tray not an object", R"({"blocks":[],"targetPositions":)" + good + "}"},
        {"middle slot empty",
         R"({"blocks":{"blocks":[{"id":"Block_11_2"},{"id":""}]},"targetPositions":)" + good + "}"},
        {"no middle slot",
         R"({"blocks":{"blocks":[{"id":"Block_11_2"}]},"targetPositions":)" + good + "}"},
        {"unknown piece",
         R"({"blocks":{"blocks":[{"id":""},{"id":"Block_99"}]},"targetPositions":)" + good + "}"},
        {"wrong shape", file("", R"([{"coordX":2,"coordY":5},{"coordX":3,"coordY":4}])")},
        {"wrong angle", file("", R"([{"coordX":2,"coordY":5},{"coordX":3,"coordY":5}])")},
        {"too many targets",
         file("", R"([{"coordX":2,"coordY":5},{"coordX":2,"coordY":4},{"coordX":2,"coordY":3}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps the count below to this parse alone.
        ScopedLogCapture log;
        EXPECT_FALSE(ParseTutorialFile(c.text, "Board_Tutorial_2", &w.shapes).has_value());
        // It must be an ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(log.Lines().size(), 1u);
        // rfind with position 0 matches only at the start, so the prefix is fixed while the reason
        // after it is free.
        EXPECT_EQ(log.Lines().front().rfind("e Tutorial: Board_Tutorial_2 skipped: ", 0), 0u)
            << log.Lines().front();
    }

    // The same tray with the right targets, with and without a board, and with fractions that
    // the reading rules drop, is accepted as it stands.
    for (const std::string& text :
         {file("", good), file(R"("board":{"grid":[{"coordX":0,"coordY":0,"type":2}]})", good),
          file("", R"([{"coordX":2.9,"coordY":5},{"coordX":2,"coordY":4.5}])")}) {
        SCOPED_TRACE(text);
        ScopedLogCapture log;
        const std::optional<TutorialData> step =
            ParseTutorialFile(text, "Board_Tutorial_2", &w.shapes);
        ASSERT_TRUE(step.has_value());
        EXPECT_TRUE(log.Lines().empty());
        // Fractions are cut, not rounded: 2.9 becomes 2 and 4.5 becomes 4. The order of the file
        // is kept.
        EXPECT_EQ(step->targetPositions, (std::vector<GridCoordinate>{{2, 5}, {2, 4}}));
        // This holds for the texts without a board member too, so a step can be used without
        // checking for one.
        EXPECT_TRUE(step->boardData->is_object());
        // The check on the catalogue's shape agrees with the piece the spawner builds.
        w.spawner->LoadBlocksByJsonNode(*step->blockData);
        ASSERT_NE(w.spawner->GetBlock(TUTORIAL_BLOCK_SLOT), nullptr);
        // Only (2, 5) fits: the piece then covers (2, 5) and (2, 4), whereas an anchor at (2, 4)
        // would reach down to (2, 3).
        EXPECT_EQ(FindTutorialDropAnchor(
                      w.spawner->GetBlock(TUTORIAL_BLOCK_SLOT)->relativeGridCoordinates(),
                      step->targetPositions),
                  GridCoordinate(2, 5));
    }
}

}  // namespace
}  // namespace Tessel
