// The stand-in server's document: values of every JSON kind arrive as the text the game stores,
// and a document a designer got wrong is refused as a whole with the reason.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdk/firebase/RemoteConfigServer.h"

namespace Sdk {
namespace {

using ::testing::HasSubstr;

// Feeds literal documents to RemoteConfigServer::FromJson and checks either the parsed server or
// the error text. Success gives a filled optional in which strings are held without their quotes
// and objects and arrays are serialised again without spaces, so {"k": [1, 2]} becomes
// {"k":[1,2]}. Failure gives nullopt and puts the reason into the second argument.
TEST(RemoteConfigServer, ValuesArriveAsTextAndTheFetchAsNamed) {
    std::string error;
    const std::optional<RemoteConfigServer> server = RemoteConfigServer::FromJson(
        R"({"values": {"a": "text", "b": {"k": [1, 2]}, "c": [], "d": 3, "e": true},
            "fetch": "throttled", "throttle_seconds": 60})",
        error);
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(server->values.at("a"), "text");
    EXPECT_EQ(server->values.at("b"), R"({"k":[1,2]})");
    EXPECT_EQ(server->values.at("c"), "[]");
    EXPECT_EQ(server->values.at("d"), "3");
    EXPECT_EQ(server->values.at("e"), "true");
    EXPECT_EQ(server->fetch, RemoteConfigServer::Outcome::Throttled);
    EXPECT_EQ(server->throttleSeconds, 60.0);

    const std::optional<RemoteConfigServer> empty = RemoteConfigServer::FromJson("{}", error);
    ASSERT_TRUE(empty);
    // Comparing the whole object ties the defaults of an empty document to those of a
    // default-constructed server.
    EXPECT_EQ(*empty, RemoteConfigServer{}) << "no keys, a successful fetch";
}

TEST(RemoteConfigServer, ADocumentGotWrongIsRefusedWithTheReason) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // In the last row the value alone is kMaxDocumentBytes long, so the 21 bytes of JSON around it
    // put the document over the limit.
    const Case cases[] = {
        {"", "not JSON"},
        {"[1]", "not an object"},
        {R"({"values": ["a"]})", "\"values\" must be an object"},
        {R"({"values": {"a": null}})", "\"values\".\"a\" is null"},
        {R"({"fetch": "fail"})", "\"fetch\" is fail"},
        {R"({"fetch": 1})", "\"fetch\" is 1"},
        {R"({"throttle_seconds": -1})", "\"throttle_seconds\""},
        {R"({"throttle_seconds": "1h"})", "\"throttle_seconds\""},
        {R"({"throttle_seconds": 1e9})", "\"throttle_seconds\""},
        {"{\"values\": {\"a\": \"" + std::string(RemoteConfigServer::kMaxDocumentBytes, 'x') +
             "\"}}",
         "more than"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by the previous one cannot satisfy the check.
        std::string error;
        // The message is cut to 40 characters because the last document is huge.
        EXPECT_EQ(RemoteConfigServer::FromJson(c.text, error), std::nullopt)
            << c.text.substr(0, 40);
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.text.substr(0, 40);
    }
}

}  // namespace
}  // namespace Sdk
