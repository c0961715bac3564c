// The one JSON parser of every reader: the depth bound (64 arrays and objects inside one
// another, root included) holds for arrays, objects and their mix, is not fooled by brackets
// inside strings, and refuses a document tens of thousands deep without building it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "tests/support/DeepJson.h"

namespace Engine {
namespace {

using Tessel::Testing::NestedArrays;
using Tessel::Testing::NestedObjects;

TEST(JsonDocument, DepthIsBoundedAtSixtyFourLevels) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const std::string mixed64 = "{\"a\":" + NestedArrays(62) +
                                ",\"b\":[{\"c\":" + NestedArrays(61) +
                                "}]}";  // 1 + 1 + 1 + 61 = 64
    const std::vector<Case> cases = {
        {"64 arrays", NestedArrays(64), true},
        {"65 arrays", NestedArrays(65), false},
        {"64 objects", NestedObjects(64), true},
        {"65 objects", NestedObjects(65), false},
        {"objects and arrays, 64 at the deepest", mixed64, true},
        {"one branch of 65 beside shallow ones", "[1,[2],{\"a\":" + NestedArrays(64) + "}]", false},
        {"brackets inside a string do not count", "[\"" + std::string(1000, '[') + "\"]", true},
        {"50,000 deep", NestedArrays(50000), false},
        {"50,000 deep and unclosed", std::string(50000, '['), false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<nlohmann::json> parsed = ParseJson(c.text, &error);
        EXPECT_EQ(parsed.has_value(), c.read) << c.name << ": " << error;
        if (c.read) {
            EXPECT_EQ(parsed->dump(), nlohmann::json::parse(c.text).dump()) << c.name;
        }
    }
    std::string error;
    EXPECT_FALSE(ParseJsonObject("{\"a\":" + NestedArrays(64) + "}", &error));
    EXPECT_EQ(error, "nested deeper than 64 levels");
    EXPECT_FALSE(ParseJsonObject("[1]", &error));
    EXPECT_EQ(error, "the root is not an object");
    EXPECT_FALSE(ParseJsonObject("{\"a\":", &error));
    EXPECT_THAT(error, ::testing::StartsWith("not JSON (")) << "a syntax error, not a depth one";
}

}  // namespace
}  // namespace Engine
