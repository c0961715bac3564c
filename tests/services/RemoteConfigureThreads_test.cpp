// Remote configuration against the Remote Config stand-in, whose fetch runs on a worker thread
// and answers through the world's dispatcher: a successful fetch writes all four keys (the empty
// text for a key the server lacks), every other outcome stores nothing, `hasFetched` turns true
// only when the answer has been handled, and an answer nobody waits for any more does nothing.
// Also run under ThreadSanitizer (scripts/test).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "sdk/firebase/RemoteConfigStandIn.h"
#include "services/RemoteConfigure.h"
#include "tests/support/FrameStep.h"
#include "tests/support/ResourceRoot.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Outcome = Sdk::RemoteConfigServer::Outcome;

// Values the readers take whole: storing them is up to the fetch's outcome alone.
constexpr const char* kNewIds = R"({"settings":[{"provider":"admob","bannerId":"new"}]})";
// All three lists are present, even the empty one, because a value with a list missing is refused.
// Only the outcome of the fetch can then keep this one from being stored.
constexpr const char* kNewPriorities =
    R"({"banner":["unity"],"interstitial":["unity"],"rewardedVideo":[]})";

// A world holding a RemoteConfigure, on a stand-in of its own answering after 0.5 s, with a
// preferences store of its own and the local time set to 5 May 2026, 10:00.
class RemoteRig {
public:
    RemoteRig() {
        store.OpenInMemory();
        PrefsUtils::Attach(&store);
        Sdk::RemoteConfig::Install(&remote);
        // The answer is due on the thirtieth frame after StartFetch: the tests find nothing
        // changed after 29 frames and the fetch handled after 30.
        remote.SetLatency(0.5);
        remote.SetProblemSink([](const std::string& problem) { Logger::w(problem); });
        world = std::make_unique<Engine::World>();
        world->GetLocalClock().SetStart(Engine::MakeLocalTime(2026, 5, 5, 10, 0, 0));
        configure = &world->CreateObject("RemoteConfigure").AddComponent<RemoteConfigure>();
        // This frame runs before any fetch starts, so it is not one of the 30 that the tests
        // count.
        world->Step(Testing::kFrameSeconds);
    }
    ~RemoteRig() {
        world.reset();
        Sdk::RemoteConfig::Install(nullptr);
        PrefsUtils::Detach();
    }
    // The installed pointers refer to this rig's own members, and the destructor of a copy would
    // uninstall them while the first rig still needed them.
    RemoteRig(const RemoteRig&) = delete;
    RemoteRig& operator=(const RemoteRig&) = delete;

    // What the game manager does once Firebase is ready.
    void StartFetch() {
        // Cleared first, so that finding it true later proves that this fetch was answered.
        configure->hasFetched = false;
        configure->FetchData();
    }
    void Frames(int count) { Testing::StepFrames(*world, count); }
    // The four stored values, in copy order ("<absent>" for a key with no value).
    std::vector<std::string> Stored() {
        std::vector<std::string> values;
        // "<absent>" keeps a key that was never written apart from one that holds the empty text,
        // which is what a fetch stores for a key the server lacks.
        for (const RemoteConfigure::CopiedKey& key : RemoteConfigure::kCopiedKeys)
            values.push_back(PrefsUtils::HasKey(key.prefsKey)
                                 ? PrefsUtils::GetString(key.prefsKey, "")
                                 : "<absent>");
        return values;
    }
    // Gives every key a known value first, so that a test can tell a value left alone from one
    // that was emptied or replaced.
    void StoreAll(const std::string& value) {
        for (const RemoteConfigure::CopiedKey& key : RemoteConfigure::kCopiedKeys)
            PrefsUtils::SetString(key.prefsKey, value);
    }

    Testing::ScopedResourceRoot resources;
    PrefsStore store;
    Sdk::RemoteConfigStandIn remote;
    std::unique_ptr<Engine::World> world;
    // Owned by the world, not by the rig: it must not be used once its game object has been
    // destroyed.
    RemoteConfigure* configure = nullptr;
};

TEST(RemoteConfigure, SuccessfulFetchStoresAllFourKeysWhenTheAnswerArrives) {
    RemoteRig rig;
    Sdk::RemoteConfigServer server;
    // Three of the four copied keys are defined. The missing "ad_priority_settings" turns its old
    // value into the empty text, and "unrelated_key" is outside kCopiedKeys, so it is ignored.
    server.values = {
        {"notification_contents", R"({"contents":[]})"},
        {"notification_times", R"({"times":[{"day":2,"time":"08:15:00"}]})"},
        // stored as the text it is, quotes and all
        {"ad_id_settings", R"({"settings":[{"bannerId":"x'); DELETE FROM prefs; --"}]})"},
        {"unrelated_key", "not copied"}};
    rig.remote.SetServer(server);
    rig.StoreAll("old");

    // Capturing starts after the set-up, so the exact list of lines below holds only what the
    // fetch logged.
    ScopedLogCapture log;
    rig.StartFetch();
    EXPECT_FALSE(rig.configure->hasFetched);
    EXPECT_EQ(rig.remote.LastCacheExpiration(), std::chrono::seconds{0}) << "never from cache";
    rig.Frames(29);
    EXPECT_FALSE(rig.configure->hasFetched) << "the server answers after 0.5 s";
    EXPECT_THAT(rig.Stored(), ElementsAre("old", "old", "old", "old"));
    rig.Frames(1);
    EXPECT_TRUE(rig.configure->hasFetched);
    EXPECT_THAT(rig.Stored(),
                ElementsAre(R"({"contents":[]})", R"({"times":[{"day":2,"time":"08:15:00"}]})",
                            R"({"settings":[{"bannerId":"x'); DELETE FROM prefs; --"}]})", ""));
    EXPECT_THAT(log.Lines(),
                ElementsAre("d Remote is fetching data...", "d Fetch completed successfully!",
                            "d Remote data loaded and ready (last fetch time 2026-05-05 "
                            "10:00:00)."));
    // An unknown key reads as the empty text, the same text that ends up stored for a key the
    // server does not define.
    EXPECT_EQ(rig.remote.GetString("no_such_key"), "");
    // The component has already activated this answer while handling it, so nothing new is waiting
    // and a second call reports false.
    EXPECT_FALSE(rig.remote.Activate()) << "the answer was activated once";
}

struct FailedFetch {
    const char* name;
    Outcome outcome;
    std::vector<std::string> lines;  // after "Remote is fetching data..."
};

TEST(RemoteConfigure, EveryOtherOutcomeStoresNothingAndStillSetsHasFetched) {
    // Each pair of lines shows two separate facts: how the fetch call ended, then what its status
    // says. A throttled fetch ends like an error and differs only in the second line; a pending
    // one ends like a success and still stores nothing.
    const std::vector<FailedFetch> cases = {
        {"error",
         Outcome::Error,
         {"d Fetch encountered an error.", "d Fetch failed for unknown reason"}},
        {"throttled",
         Outcome::Throttled,
         {"d Fetch encountered an error.", "d Fetch throttled until 2026-05-05 11:00:00"}},
        {"pending",
         Outcome::Pending,
         {"d Fetch completed successfully!", "d Latest Fetch call still pending."}},
        {"canceled",
         Outcome::Canceled,
         {"d Fetch canceled.", "d Latest Fetch call still pending."}},
    };
    for (const FailedFetch& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteRig rig;
        Sdk::RemoteConfigServer server;
        // A value its reader would accept, so if one of these outcomes were taken for a success,
        // the fourth stored value would change from "old".
        server.values = {{"ad_priority_settings", kNewPriorities}};
        server.fetch = c.outcome;
        // 3600 seconds after the rig's 10:00:00 gives the 11:00:00 in the throttled case's log
        // line.
        server.throttleSeconds = 3600;
        rig.remote.SetServer(server);
        rig.StoreAll("old");
        ScopedLogCapture log;
        rig.StartFetch();
        rig.Frames(30);
        EXPECT_TRUE(rig.configure->hasFetched);
        EXPECT_THAT(rig.Stored(), ElementsAre("old", "old", "old", "old"));
        std::vector<std::string> expected = {"d Remote is fetching data..."};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_THAT(log.Lines(), ElementsAreArray(expected));
        // The server did define this key, so the empty text shows that the values of a failed
        // fetch were not activated either.
        EXPECT_EQ(rig.remote.GetString("ad_priority_settings"), "");
    }
}

TEST(RemoteConfigure, ServerDocumentIsReadOnTheWorkerAndABadOneFailsTheFetchWithAWarning) {
    {
        Testing::TempDir folder("remote");
        const std::string path = folder.Write(
            "remote_config.json",
            R"({"values": {"notification_times": {"times": [{"day": 1, "time": "9:00"}]},
                           "ad_priority_settings": {"banner": ["admob", "unity"],
                                                    "interstitial": [], "rewardedVideo": []}}})");
        RemoteRig rig;
        rig.remote.SetServerFile(path);
        rig.StartFetch();
        rig.Frames(30);
        // Nothing was stored before, yet the two keys the document lacks read "" and not
        // "<absent>": a successful fetch writes all four. The spaces of the document are gone,
        // while the text "9:00" is kept as it was written.
        EXPECT_THAT(
            rig.Stored(),
            ElementsAre("", R"({"times":[{"day":1,"time":"9:00"}]})", "",
                        R"({"banner":["admob","unity"],"interstitial":[],"rewardedVideo":[]})"))
            << "objects and arrays arrive as compact JSON text";
    }
    {
        Testing::TempDir folder("remote");
        // An unknown "fetch" word fails the document as a whole, so the value beside it is not
        // stored either.
        const std::string path = folder.Write(
            "remote_config.json", R"({"values": {"ad_id_settings": "new"}, "fetch": "sometimes"})");
        RemoteRig rig;
        rig.remote.SetServerFile(path);
        rig.StoreAll("old");
        ScopedLogCapture log;
        rig.StartFetch();
        rig.Frames(30);
        EXPECT_TRUE(rig.configure->hasFetched);
        EXPECT_THAT(rig.Stored(), ElementsAre("old", "old", "old", "old"));
        // Has to stop the test when the count differs, because the next check reads element 0.
        ASSERT_EQ(log.Lines(Logger::Level::Warning).size(), 1u);
        EXPECT_THAT(log.Lines(Logger::Level::Warning)[0],
                    ::testing::AllOf(::testing::HasSubstr(path),
                                     ::testing::HasSubstr("\"fetch\" is sometimes")));
        EXPECT_THAT(log.Lines(), ::testing::Contains("d Fetch failed for unknown reason"));
    }
    {
        RemoteRig rig;  // a data folder without the file: a server that defines no keys
        rig.remote.SetServerFile("/nonexistent/remote_config.json");
        rig.StoreAll("old");
        rig.StartFetch();
        rig.Frames(30);
        // A missing file is a successful fetch with no values, which empties all four keys. The
        // unreadable "fetch" word above was a failed one, which left them alone.
        EXPECT_THAT(rig.Stored(), ElementsAre("", "", "", ""));
    }
}

TEST(RemoteConfigure, ValuesOverSixtyFourKilobytesAreRefusedAndTheStoredValueKept) {
    RemoteRig rig;
    Sdk::RemoteConfigServer server;
    std::string contents = R"({"contents":[]})";
    // Padded with trailing spaces, which JSON allows, so the value is exactly 65536 bytes long and
    // its reader still accepts it.
    contents.resize(RemoteConfigure::kMaxValueBytes, ' ');
    // The second value is one byte over the limit, 65537 bytes. A run of 'p' is not JSON either,
    // but the warning names the size, so the length is checked before the content.
    server.values = {
        {"notification_contents", contents},
        {"ad_priority_settings", std::string(RemoteConfigure::kMaxValueBytes + 1, 'p')}};
    rig.remote.SetServer(server);
    rig.StoreAll("old");
    ScopedLogCapture log;
    rig.StartFetch();
    rig.Frames(30);
    const std::vector<std::string> stored = rig.Stored();
    // Stored() follows the copy order, so index 0 is "notification_contents" and index 3 is
    // "ad_priority_settings".
    EXPECT_EQ(stored[0].size(), RemoteConfigure::kMaxValueBytes) << "64 KB exactly is taken";
    EXPECT_EQ(stored[3], "old");
    EXPECT_THAT(log.Lines(Logger::Level::Warning),
                ElementsAre("w Remote value \"ad_priority_settings\" refused (it is 65537 bytes, "
                            "more than 65536); the stored value is kept"));
}

TEST(RemoteConfigure, AnAnswerArrivingAfterItsListenerIsGoneChangesNothing) {
    {
        RemoteRig rig;
        rig.remote.SetServer({{{"ad_id_settings", kNewIds}}, Outcome::Success, 0});
        rig.StoreAll("old");
        rig.StartFetch();
        // The component goes while its fetch is in flight, before any frame could deliver the
        // answer. From here on the test looks only at the stored values and no longer touches
        // `configure`.
        rig.world->Destroy(rig.configure->GetGameObject());
        rig.Frames(30);
        EXPECT_THAT(rig.Stored(), ElementsAre("old", "old", "old", "old"));
    }
    {
        RemoteRig rig;  // the service itself reset (a fresh install) with a fetch in flight
        rig.remote.SetServer({{{"ad_id_settings", kNewIds}}, Outcome::Success, 0});
        rig.StoreAll("old");
        rig.StartFetch();
        // The opposite case: the component lives on but its answer is dropped, so hasFetched keeps
        // the false that StartFetch gave it.
        rig.remote.Reset();
        rig.Frames(30);
        EXPECT_FALSE(rig.configure->hasFetched);
        EXPECT_THAT(rig.Stored(), ElementsAre("old", "old", "old", "old"));
    }
}

// A deep value as the server would send it: `depth` arrays inside one another.
std::string Nested(int depth) {
    // Nested(2) gives "[[]]", which is valid JSON, so only the depth can be a reason to refuse it.
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(RemoteConfigure, AValueItsReaderCannotUseIsRefusedAndTheGoodStoredOneKept) {
    struct Case {
        const char* key;
        std::string value;
        const char* problem;  // in the warning
    };
    // Each value is refused by the reader of its own key, from text that is not JSON to a single
    // bad field inside a list. In the last case 70 arrays inside an object pass the limit of 64
    // levels.
    const std::vector<Case> cases = {
        {"notification_times", "5", "the root is not an object"},
        {"notification_times", R"({"times": "x"})", "\"times\" must be an array"},
        {"notification_times", R"({"times": [{"day": 1, "time": "noon"}]})",
         "'noon' is not a time"},
        {"notification_contents", "not JSON text", "not JSON"},
        {"notification_contents", R"({"contents": [{"id": "seven"}]})", "not a whole number"},
        {"ad_priority_settings", R"({"banner": 7})", "\"banner\" is not a list"},
        {"ad_priority_settings", R"({"banner": ["admob"]})", "no \"interstitial\" list"},
        {"ad_id_settings", R"({"settings": [5]})", "not an object"},
        {"ad_id_settings", R"({"settings": )" + Nested(70) + "}", "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, so that the deeply nested value does not flood a failure message.
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.substr(0, 60));
        RemoteRig rig;
        rig.StoreAll("good");
        Sdk::RemoteConfigServer server;
        server.values = {{c.key, c.value}, {"ad_id_settings", kNewIds}};
        // When the case is about "ad_id_settings" itself, the good value must not be listed under
        // the same key, so the bad one is sent alone.
        if (std::string_view(c.key) == "ad_id_settings")
            server.values = {{c.key, c.value}};
        rig.remote.SetServer(server);
        ScopedLogCapture log;
        rig.StartFetch();
        rig.Frames(30);
        EXPECT_TRUE(rig.configure->hasFetched);
        // For "notification_times" = 5, the times stay "good", the ad ids become kNewIds, and the
        // contents and priorities, which this server does not define, become empty. One refused
        // value does not hold back the others.
        for (const RemoteConfigure::CopiedKey& key : RemoteConfigure::kCopiedKeys) {
            const std::string stored = PrefsUtils::GetString(key.prefsKey, "");
            if (std::string_view(key.remoteKey) == c.key)
                EXPECT_EQ(stored, "good") << "the last good value stays";
            else if (std::string_view(key.remoteKey) == "ad_id_settings")
                EXPECT_EQ(stored, kNewIds) << "the good values of the same fetch are stored";
            else
                EXPECT_EQ(stored, "") << key.remoteKey << ": a key the server lacks is emptied";
        }
        const std::vector<std::string> warnings = log.Lines(Logger::Level::Warning);
        // Exactly one: neither storing the good value nor emptying the missing keys is worth a
        // warning.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0],
                    ::testing::StartsWith(fmt::format("w Remote value \"{}\" refused (", c.key)));
        EXPECT_THAT(warnings[0], ::testing::HasSubstr(c.problem));
        EXPECT_THAT(warnings[0], ::testing::EndsWith("the stored value is kept"));
    }
}

TEST(RemoteConfigure, ADeepOrMisspeltServerDocumentIsSaidAloud) {
    {
        // Far deeper than any stack would survive writing back out: refused as the file is read.
        Testing::TempDir folder("remote");
        // The depth is in the document itself here, not in the text of one value, so the whole
        // fetch fails and all four keys keep "old". In the test above, only the one deep value was
        // refused.
        const std::string path = folder.Write(
            "remote_config.json", R"({"values": {"notification_times": )" + Nested(50000) + "}}");
        RemoteRig rig;
        rig.remote.SetServerFile(path);
        rig.StoreAll("old");
        ScopedLogCapture log;
        rig.StartFetch();
        rig.Frames(30);
        EXPECT_TRUE(rig.configure->hasFetched);
        EXPECT_THAT(rig.Stored(), ElementsAre("old", "old", "old", "old"));
        EXPECT_THAT(log.Lines(Logger::Level::Warning),
                    ElementsAre(::testing::HasSubstr("nested deeper than 64 levels")));
    }
    {
        Testing::TempDir folder("remote");
        // With "valuse" ignored, the server defines no keys at all, but "fetch" is still
        // understood, so the fetch counts as a success with a warning.
        const std::string path = folder.Write(
            "remote_config.json", R"({"valuse": {"ad_id_settings": "{}"}, "fetch": "success"})");
        RemoteRig rig;
        rig.remote.SetServerFile(path);
        ScopedLogCapture log;
        rig.StartFetch();
        rig.Frames(30);
        EXPECT_THAT(log.Lines(Logger::Level::Warning),
                    ElementsAre("w remote config server: unknown key \"valuse\" ignored (the keys "
                                "are values, fetch and throttle_seconds)"));
        EXPECT_THAT(log.Lines(), ::testing::Contains(::testing::HasSubstr("Remote data loaded")))
            << "the rest of the document still serves";
    }
}

}  // namespace
}  // namespace Tessel
