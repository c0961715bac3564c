// The sound designer's file: the shipped one is complete, and bad documents never silence more
// than the entry that is wrong.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "services/SoundSettings.h"
#include "tests/support/ResourceRoot.h"

using namespace Tessel;

// These tests check how sound settings are read, from the file under the resource root or from
// JSON text. A document that is unusable as a whole gives no settings and an error text, while a
// bad entry inside a usable one falls back to its built-in value and adds one line to the error
// log.
TEST(SoundSettings, TheShippedFileReadsWithoutErrorsAndMatchesTheBuiltInValues) {
    Testing::ScopedResourceRoot shipped;
    // Starts before the load, so errors logged while reading are counted.
    ScopedLogCapture log;
    const SoundSettings loaded = SoundSettings::LoadFromResources();
    EXPECT_EQ(log.Lines(Logger::Level::Error).size(), 0u);
    EXPECT_TRUE(loaded == SoundSettings::Defaults());
    // Equality compares only the stored paths; reading each clip shows that the file exists under
    // the root.
    for (const std::string& clip : loaded.breakMultipleBlocksClips)
        EXPECT_TRUE(Engine::Resources::ReadFile(clip).has_value()) << clip;
}

TEST(SoundSettings, AnUnusableDocumentIsRejectedWhole) {
    // The last two texts are valid JSON but not objects, so parsing alone is not enough.
    for (const char* text : {"", "not json", "[1, 2]", "\"sound\""}) {
        std::string error;
        EXPECT_FALSE(SoundSettings::FromJson(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SoundSettings, ABadEntryKeepsItsBuiltInValueAndTheRestIsRead) {
    const SoundSettings defaults = SoundSettings::Defaults();
    struct Case {
        const char* json;
        int errors;
        std::function<bool(const SoundSettings&)> check;
    };
    // A list is taken whole or not at all: the 3 also discards "sound/a.wav". Null and an empty
    // list are valid ways to silence a clip, hence 0 errors.
    const Case cases[] = {
        {R"({"clips": {"click": 5, "spin": "sound/other.wav"}})", 1,
         [&](const SoundSettings& s) {
             return s.clickClip == defaults.clickClip && s.spinClip == "sound/other.wav";
         }},
        {R"({"clips": {"voice": ["sound/a.wav", 3]}})", 1,
         [&](const SoundSettings& s) { return s.voiceClips == defaults.voiceClips; }},
        {R"({"clips": {"lose": null, "breakMultipleBlocks": []}})", 0,
         [](const SoundSettings& s) {
             return s.loseClip.empty() && s.breakMultipleBlocksClips.empty();
         }},
        {R"({"players": {"sfx": {"volume": 1.5, "loop": true}, "background": {"loop": "yes"}}})", 2,
         [&](const SoundSettings& s) {
             // Volume 1.5 is refused, yet the loop beside it is still read; "yes" is the second
             // error.
             return s.sfx.volume == defaults.sfx.volume && s.sfx.loop &&
                    s.background == defaults.background;
         }},
        {R"({"players": [], "clips": "all"})", 2,
         [&](const SoundSettings& s) { return s == defaults; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case keeps earlier errors out of its count.
        ScopedLogCapture log;
        const std::optional<SoundSettings> settings = SoundSettings::FromJson(c.json, nullptr);
        ASSERT_TRUE(settings.has_value());
        EXPECT_TRUE(c.check(*settings));
        EXPECT_EQ(log.Lines(Logger::Level::Error).size(), static_cast<size_t>(c.errors));
    }
}
