// The app settings file: the shipped values, bad files and bad entries falling back to the
// built-in values with an error line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "screens/AppSettings.h"
#include "tests/support/ResourceRoot.h"

using namespace Tessel;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Loads the app settings from the shipped resources, from a folder that does not exist and from
// JSON texts, and checks the values together with the error lines logged. Loading from resources
// yields usable settings even on failure, falling back to the built-in ones. FromJson instead
// returns nothing for text that is not a JSON object, and judges the entries of an object one by
// one. The log capture is created before the load it observes, or the lines would be missed.
TEST(EndOfGameSettings, TheShippedFileGivesTheStoreAndPolicyAddresses) {
    ScopedLogCapture log;
    const AppSettings settings = [] {
        Testing::ScopedResourceRoot shipped;
        return AppSettings::LoadFromResources();
    }();
    EXPECT_THAT(log.Lines(Logger::Level::Error), IsEmpty());
    EXPECT_EQ(settings.StoreUrl(), "market://details?id=com.tessel.game");
    EXPECT_EQ(settings.privacyPolicyUrl, "https://tessel.invalid/privacy");
}

TEST(EndOfGameSettings, AMissingFileFallsBackToTheBuiltInValuesWithAnErrorLine) {
    ScopedLogCapture log;
    // The lambda limits the replaced resource root to the load, so the earlier root is back before
    // the checks run.
    const AppSettings settings = [] {
        Testing::ScopedResourceRoot missing("/nonexistent-tessel-resources");
        return AppSettings::LoadFromResources();
    }();
    EXPECT_EQ(settings, AppSettings::Defaults());
    // Must be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(log.Lines(Logger::Level::Error).size(), 1u);
    EXPECT_THAT(log.Lines(Logger::Level::Error)[0], HasSubstr(AppSettings::RESOURCE_PATH));
}

TEST(EndOfGameSettings, EachBadEntryKeepsItsBuiltInValueAndIsLogged) {
    // The errors field counts log lines for rejected entries. It is 0 when the text does not
    // parse, because that failure is reported through the error string instead.
    struct Case {
        const char* json;
        bool parses;  // a JSON object at all
        const char* packageIdentifier;
        const char* privacyPolicyUrl;
        size_t errors;
    };
    const AppSettings builtIn = AppSettings::Defaults();
    // These point into the strings of builtIn, which therefore has to stay alive and unchanged
    // while the cases are used.
    const char* id = builtIn.packageIdentifier.c_str();
    const char* url = builtIn.privacyPolicyUrl.c_str();
    // Rejected identifiers include one without a dot, one with an empty part, one whose part
    // starts with a digit and one with a hyphen. Rejected addresses have another scheme, no host
    // or a space. The last row mixes a bad identifier with a good address: one error, and the
    // address is kept. The unknown entry in the first row causes no error.
    const Case cases[] = {
        {R"({"packageIdentifier": "org.example.blocks_2", "privacyPolicyUrl": "http://a.b/p?x=1",
             "leaderboardId": "kept for someone else"})",
         true, "org.example.blocks_2", "http://a.b/p?x=1", 0},
        {"not json", false, id, url, 0},
        {R"(["com.tessel.game"])", false, id, url, 0},
        {R"({})", true, id, url, 2},
        {R"({"packageIdentifier": 5, "privacyPolicyUrl": null})", true, id, url, 2},
        {R"({"packageIdentifier": "tessel", "privacyPolicyUrl": "ftp://tessel.invalid/p"})", true,
         id, url, 2},
        {R"({"packageIdentifier": "com..game", "privacyPolicyUrl": "https://"})", true, id, url, 2},
        {R"({"packageIdentifier": "com.1game", "privacyPolicyUrl": "https://a b.c/"})", true, id,
         url, 2},
        {R"({"packageIdentifier": "com.tessel-game", "privacyPolicyUrl": "https://x.y"})", true, id,
         "https://x.y", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case, so that the count starts at zero.
        ScopedLogCapture log;
        std::string error;
        const std::optional<AppSettings> settings = AppSettings::FromJson(c.json, &error);
        // Ends the test on a mismatch, before an empty result could be read below.
        ASSERT_EQ(settings.has_value(), c.parses);
        EXPECT_EQ(log.Lines(Logger::Level::Error).size(), c.errors);
        if (!settings) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(settings->packageIdentifier, c.packageIdentifier);
        EXPECT_EQ(settings->privacyPolicyUrl, c.privacyPolicyUrl);
    }
}
