// The colour catalogue: lookups with their fallback, the shipped file and bad files.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "board/GridElementTypeConfigures.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel {
namespace {

// Reads the colour file from the source tree itself, so the test checks the document that ships
// and needs no resource root set up.
std::string ReadShippedColours() {
    std::ifstream in(std::string(TESSEL_SOURCE_DIR) + "/resources/" +
                     GridElementTypeConfigures::RESOURCE_PATH);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GridElementTypeConfigures, ShippedFileHoldsEveryColourWithItsSprite) {
    GridElementTypeConfigures colours;
    std::string error;
    ASSERT_TRUE(colours.LoadFromJson(ReadShippedColours(), &error)) << error;
    std::vector<std::string> loaded;
    // The resolver only notes each path it is asked for and returns null, so no image has to load
    // for the list to be checked.
    colours.ResolveSprites([&loaded](const std::string& path) {
        loaded.push_back(path);
        return nullptr;
    });
    // Every tile, and every playable colour's glyph variant.
    EXPECT_EQ(loaded.size(), 11u);
    // Six tiles and five glyph variants make the 11 paths; gray has no glyph variant.
    for (const char* name : {"gray", "blue", "yellow", "pink", "green", "cyan", "blue_glyph",
                             "yellow_glyph", "pink_glyph", "green_glyph", "cyan_glyph"}) {
        const std::string path = std::string("art/block_") + name + ".svg";
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), path), loaded.end()) << path;
        // The paths in the catalogue are relative to the resources folder, so that folder is put
        // in front before the file is opened.
        std::ifstream art(std::string(TESSEL_SOURCE_DIR) + "/resources/" + path);
        EXPECT_TRUE(art.good()) << path << " exists";
    }
    for (int type = 0; type <= 5; ++type) {
        EXPECT_EQ(colours.GetDataByType(static_cast<GridElementType>(type)).type,
                  static_cast<GridElementType>(type));
    }
    // The effect colour is stored as bytes and comes back as fractions of 255, for example 0x45 as
    // 69 / 255, with full alpha.
    EXPECT_EQ(colours.GetEffectColorByType(GridElementType::Blue),
              (Engine::Color{0x00 / 255.f, 0x45 / 255.f, 0xB3 / 255.f, 1.f}));
}

TEST(GridElementTypeConfigures, UnknownTypeGivesTheSecondRecord) {
    GridElementTypeConfigures colours;
    // Records in a designer's order: the second one is Pink here.
    ASSERT_TRUE(colours.LoadFromJson(
        R"({"colours":[{"type":5,"icon":"c"},{"type":3,"icon":"p"},{"type":0,"icon":"g"},
            {"type":1,"icon":"b"},{"type":2,"icon":"y"},{"type":4,"icon":"n"},
            {"type":3,"icon":"second pink"}]})"));
    // Type 9 has no record, so the lookup falls back to index 1, which holds type 3 in this order.
    // Sorted records would put Blue there and hide whether the rule goes by position or by type.
    EXPECT_EQ(colours.GetDataByType(static_cast<GridElementType>(9)).type, GridElementType::Pink);
    // Addresses are compared because the last record is Pink too, and a check of the type alone
    // could not tell the two apart.
    EXPECT_EQ(&colours.GetDataByType(GridElementType::Pink), &colours.configures()[1])
        << "the first record of a type wins";
    // No record in this document has an effect key, and the colour then reads as white.
    EXPECT_EQ(colours.GetEffectColorByType(GridElementType::Pink), Engine::Color::White());
}

TEST(GridElementTypeConfigures, BadFilesAreRejectedAndTheDefaultsServe) {
    // The refusals cover text that does not parse, a colours value that is no array, an incomplete
    // set, a type past 5, a type given as text and an effect that is no colour value.
    for (const char* bad : {
             "not json",
             R"({"colours":{}})",
             R"({"colours":[{"type":0,"icon":"g"}]})",  // colours missing
             R"({"colours":[{"type":6,"icon":"x"}]})",
             R"({"colours":[{"type":"0","icon":"g"}]})",
             R"({"colours":[{"type":0,"icon":"g","effect":"blue"}]})",
         }) {
        GridElementTypeConfigures colours;
        EXPECT_FALSE(colours.LoadFromJson(bad)) << bad;
        // One unusable record refuses the whole document: the entry for type 0 alone is well
        // formed, yet it is not kept.
        EXPECT_TRUE(colours.configures().empty()) << bad;
    }
    GridElementTypeConfigures colours;
    ScopedLogCapture capture;
    {
        // The missing root applies only inside this block, so just the load sees it.
        Testing::ScopedResourceRoot missing("/nonexistent-tessel-resources");
        colours.LoadFromResources();
    }
    EXPECT_EQ(capture.Lines(Logger::Level::Error).size(), 1u);
    ASSERT_EQ(colours.configures().size(), 6u);
    // The built-in records stand in type order, so index 3 is Pink.
    EXPECT_EQ(colours.iconPaths()[3], "art/block_pink.svg");
    EXPECT_EQ(colours.GetDataByType(GridElementType::Pink).type, GridElementType::Pink);
}

}  // namespace
}  // namespace Tessel
