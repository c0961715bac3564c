// The Play Games stand-in: its score table (best per player, competition ranks, the top ten, odd
// names bound safely, scores kept on disk, bad files survived), its settings file, its sign-in
// and report answers, and its leaderboard screen with the focus it takes and gives back.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playgames/LeaderboardStore.h"
#include "sdk/playgames/PlayGamesSettings.h"
#include "sdk/playgames/PlayGamesStandIn.h"
#include "tests/support/ResourceRoot.h"
#include "tests/support/TempDir.h"

namespace {

using Tessel::Testing::ReadFile;
using Tessel::Testing::TempDir;

using Sdk::LeaderboardEntry;
using Sdk::LeaderboardStore;

// Scores go into a store and come back as ranked rows, first directly and then through a service
// that lives beside small worlds. The settings tests turn JSON text into the values that service
// obeys. The service tests choose its answers with SetSettings, then step a world frame by frame
// to see when a callback arrives and whether the score was kept. The screen test fills the
// service's own store before opening the leaderboard, since the lines shown come from there.
constexpr const char* kBoard = "CgkI_board";

TEST(LeaderboardStore, KeepsEachPlayersBestAndRanksTiesTogether) {
    LeaderboardStore store;
    ASSERT_TRUE(store.Open(""));
    const std::pair<const char*, int64_t> reports[] = {
        {"Ann", 900}, {"Ben", 500}, {"Cid", 500}, {"Dee", 800}, {"Eve", 500},
        {"Fay", 300}, {"Gus", 200}, {"Hal", 100}, {"Ivy", 50},  {"Jon", 40},
        {"Kim", 30},  {"Lou", 20},  {"Ann", 100},  // lower than her best: ignored
        {"Hal", 700},                              // higher: replaces
    };
    for (const auto& [player, score] : reports)
        ASSERT_TRUE(store.Submit(kBoard, player, score));
    ASSERT_TRUE(store.Submit("CgkI_other", "Zed", 10000));  // another leaderboard

    // A rank is one more than the number of better scores. Three players beat 500, so Ben, Cid and
    // Eve all take rank 4, and Fay with six above her takes 7, leaving 5 and 6 unused. Tied rows
    // are expected in a fixed order, which here is both the order of reporting and the alphabet's.
    const std::vector<LeaderboardEntry> topTen = {
        {1, "Ann", 900}, {2, "Dee", 800}, {3, "Hal", 700}, {4, "Ben", 500}, {4, "Cid", 500},
        {4, "Eve", 500}, {7, "Fay", 300}, {8, "Gus", 200}, {9, "Ivy", 50},  {10, "Jon", 40},
    };
    EXPECT_EQ(store.Top(kBoard, 10), topTen);
    EXPECT_EQ(store.PlayerCount(kBoard), 12);

    struct Case {
        const char* player;
        std::optional<LeaderboardEntry> entry;
    };
    // Find must rank players beyond the ten rows Top returned, such as Kim at 11. A lower-case ann
    // is another player, and Zed has no entry here although his 10000 would lead this board.
    for (const Case& c : {Case{"Cid", LeaderboardEntry{4, "Cid", 500}},
                          Case{"Kim", LeaderboardEntry{11, "Kim", 30}},
                          Case{"Lou", LeaderboardEntry{12, "Lou", 20}}, Case{"Zed", std::nullopt},
                          Case{"ann", std::nullopt}}) {
        EXPECT_EQ(store.Find(kBoard, c.player), c.entry) << c.player;
    }
    EXPECT_EQ(store.Top("CgkI_other", 10), (std::vector<LeaderboardEntry>{{1, "Zed", 10000}}));
    EXPECT_TRUE(store.Top("CgkI_none", 10).empty());
}

// The names hold characters that SQL could take for its own: quotes, a second statement,
// wildcards, parameter marks. They must come back byte for byte, so names and ids have to reach
// the database as values and not as pieces of the statement text.
TEST(LeaderboardStore, OddPlayerNamesAndIdsAreStoredAndFoundAsTheyAre) {
    LeaderboardStore store;
    ASSERT_TRUE(store.Open(""));
    const std::string board = "it's \"the\" board";
    const std::vector<std::string> names = {
        "O'Brien",
        "Robert'); DROP TABLE scores;--",
        "\"double\" quotes",
        "' OR '1'='1",
        "%_ wild",
        "?1 ?2",
        "名前 😀",
        "back\\slash",
    };
    int64_t score = 100;
    for (const std::string& name : names)
        ASSERT_TRUE(store.Submit(board, name, score++)) << name;
    EXPECT_EQ(store.PlayerCount(board), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::optional<LeaderboardEntry> found = store.Find(board, names[i]);
        ASSERT_TRUE(found.has_value()) << names[i];
        EXPECT_EQ(found->player, names[i]);
        EXPECT_EQ(found->score, 100 + static_cast<int64_t>(i));
        // Scores rise from 100 to 107 without ties, so ranks run backwards: of eight names, index
        // 0 has rank 8 and index 7 has rank 1.
        EXPECT_EQ(found->rank, static_cast<int>(names.size() - i));
    }
    EXPECT_EQ(store.Top(board, 1).front().player, names.back());
    EXPECT_FALSE(store.Find(board, "O'Brien' --").has_value());
    EXPECT_EQ(store.PlayerCount("it's"), 0);
}

TEST(LeaderboardStore, ScoresSurviveReopeningAndABadStoredValueCountsAsAbsent) {
    TempDir folder;
    const std::string path = folder.File("scores.sqlite3");
    constexpr int64_t kBig = 5'000'000'000;  // past 32 bits
    {
        // The inner scope destroys this store before the file is opened by hand, so the edit works
        // on what reached the disk.
        LeaderboardStore store;
        ASSERT_TRUE(store.Open(path));
        ASSERT_TRUE(store.Submit(kBoard, "Ann", kBig));
        ASSERT_TRUE(store.Submit(kBoard, "Ben", 700));
    }
    {
        // A hand-edited file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // SQLite accepts text in a column meant for numbers unless the table is declared strict,
        // so the update succeeds and leaves a value that is no score.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE scores SET score = 'lots' WHERE player = 'Ben'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    LeaderboardStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_FALSE(store.IsInMemory());
    EXPECT_EQ(store.Top(kBoard, 10), (std::vector<LeaderboardEntry>{{1, "Ann", kBig}}));
    EXPECT_FALSE(store.Find(kBoard, "Ben").has_value());
    EXPECT_EQ(store.PlayerCount(kBoard), 1);
    // SQLite orders text above every number, so a plain keep-the-larger comparison would hold on
    // to 'lots' for good. The new report has to replace it, even with a score as low as 5.
    ASSERT_TRUE(store.Submit(kBoard, "Ben", 5));
    EXPECT_EQ(store.Find(kBoard, "Ben"), (LeaderboardEntry{2, "Ben", 5}));
}

TEST(LeaderboardStore, AFileThatIsNotADatabaseIsLeftAloneAndScoresStayInMemory) {
    TempDir folder;
    const std::string path = folder.File("scores.sqlite3");
    const std::string garbage(4096, 'x');
    // The temporary stream is destroyed at the end of this statement, which writes the bytes out
    // before Open reads the file.
    std::ofstream(path, std::ios::binary) << garbage;

    LeaderboardStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_FALSE(store.OpenError().empty());
    EXPECT_TRUE(store.Submit(kBoard, "Ann", 10));
    EXPECT_EQ(store.Find(kBoard, "Ann"), (LeaderboardEntry{1, "Ann", 10}));
    // Compared after a score was submitted, so neither the failed opening nor the later write may
    // have touched the file.
    EXPECT_EQ(ReadFile(path), garbage);
}

// --- settings ---------------------------------------------------------------------------------

TEST(PlayGamesSettings, TheShippedFileReadsCleanlyAndAMissingOneFallsBack) {
    std::vector<std::string> errors;
    // The lambda keeps the resource root in place for this one load only, so it is gone before the
    // empty folder becomes the root below.
    const Sdk::PlayGamesSettings shipped = [&errors] {
        Tessel::Testing::ScopedResourceRoot root;
        return Sdk::PlayGamesSettings::LoadFromResources(errors);
    }();
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The shipped file repeats the built-in values, so a default changed in one place must be
    // changed in the other too.
    EXPECT_EQ(shipped, Sdk::PlayGamesSettings{});

    TempDir empty;
    Tessel::Testing::ScopedResourceRoot root(empty.Path().string());
    const Sdk::PlayGamesSettings fallback = Sdk::PlayGamesSettings::LoadFromResources(errors);
    EXPECT_EQ(fallback, Sdk::PlayGamesSettings{});
    // The list is shared by both loads and was empty after the first, so the single error belongs
    // to the missing file.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("data/services.json"), std::string::npos);
}

TEST(PlayGamesSettings, ABadEntryKeepsItsBuiltInValueAndTheRestIsRead) {
    using Settings = Sdk::PlayGamesSettings;
    const Settings defaults;
    auto with = [&defaults](auto change) {
        Settings settings = defaults;
        change(settings);
        return settings;
    };
    struct Case {
        const char* name;
        std::string json;
        std::optional<Settings> expected;  // nullopt: the document is rejected whole
        size_t errors;
    };
    const std::string longName(65, 'n');
    // Only text that is not a JSON object is rejected whole. Below that level each bad entry costs
    // one error and keeps its default: in the mixed case the id, the name, the sign-in word and
    // the delay make four errors, while reportScore is still read. A missing playGames part is no
    // error, but one of the wrong kind is.
    const Case cases[] = {
        {"not JSON", "{playGames", std::nullopt, 1},
        {"not an object", "[1]", std::nullopt, 1},
        {"no playGames part", "{\"notes\": \"x\"}", defaults, 0},
        {"playGames not an object", "{\"playGames\": 3}", defaults, 1},
        {"all set",
         R"({"playGames": {"leaderboardId": "CgkI_x", "standIn": {"playerName": "Zoë",
             "signIn": "fail", "signInDelaySeconds": 2.5, "reportScore": "fail"}}})",
         with([](Settings& s) {
             s.leaderboardId = "CgkI_x";
             s.standIn = {"Zoë", false, 2.5, false};
         }),
         0},
        {"bad entries beside a good one",
         R"({"playGames": {"leaderboardId": 5, "standIn": {"playerName": "",
             "signIn": "maybe", "signInDelaySeconds": -1, "reportScore": "fail"}}})",
         with([](Settings& s) { s.standIn.reportSucceeds = false; }), 4},
        {"a name too long, a delay too long",
         R"({"playGames": {"standIn": {"playerName": ")" + longName +
             R"(", "signInDelaySeconds": 601}}})",
         defaults, 2},
        {"a delay given as text", R"({"playGames": {"standIn": {"signInDelaySeconds": "2"}}})",
         defaults, 1},
        {"standIn not an object", R"({"playGames": {"standIn": []}})", defaults, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        const std::optional<Settings> read = Settings::FromJson(c.json, errors);
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(errors.size(), c.errors);
    }
}

// --- the service -----------------------------------------------------------------------------

// Records the focus changes the world's components are told about.
class FocusProbe : public Engine::Component {
public:
    std::vector<bool> changes;

protected:
    void OnFocusChanged(bool hasFocus) override { changes.push_back(hasFocus); }
};

TEST(PlayGamesStandIn, SignInAnswersAsSetAndOnlyOnceActivated) {
    struct Case {
        const char* name;
        bool activate;
        bool succeeds;
        double delay;
        bool outcome;
        int answerFrame;  // 0: inside the call
    };
    // A default Step advances the clock by a sixtieth of a second, so 2 s is answered at frame 120
    // and 0.5 s at frame 30. With no delay, or without Activate, the answer comes before SignIn
    // returns.
    const Case cases[] = {
        {"not activated", false, true, 0.0, false, 0},
        {"already signed in", true, true, 0.0, true, 0},
        {"refused at once", true, false, 0.0, false, 0},
        {"after 2 s of game time", true, true, 2.0, true, 120},
        {"refused after 0.5 s", true, false, 0.5, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World world;
        Sdk::PlayGamesStandIn service;
        service.SetSettings({"You", c.succeeds, c.delay, true});
        service.Initialize(Sdk::PlayGamesClientConfiguration::Default());
        if (c.activate)
            service.Activate();
        std::optional<bool> answer;
        int answeredAt = -1;
        service.SignIn([&](bool success) {
            answer = success;
            answeredAt = static_cast<int>(world.GetClock().FrameCount());
        });
        // The condition asks whether an answer has arrived, not what it is, so a refusal ends the
        // loop too. The 200 frames leave room beyond the longest wait of 120.
        for (int frame = 0; frame < 200 && !answer; ++frame)
            world.Step();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.outcome);
        EXPECT_EQ(answeredAt, c.answerFrame);
        EXPECT_EQ(service.IsSignedIn(), c.outcome);
    }
}

TEST(PlayGamesStandIn, ReportsAnswerNextFrameAndOnlyASignedInSuccessIsKept) {
    struct Case {
        const char* name;
        bool signIn;
        bool reportSucceeds;
        const char* leaderboard;
        bool outcome;
    };
    for (const Case& c : {Case{"signed out", false, true, kBoard, false},
                          Case{"signed in", true, true, kBoard, true},
                          Case{"the service refuses", true, false, kBoard, false},
                          Case{"no leaderboard id", true, true, "", false}}) {
        SCOPED_TRACE(c.name);
        Engine::World world;
        Sdk::PlayGamesStandIn service;
        service.SetSettings({"O'Neil", true, 0.0, c.reportSucceeds});
        service.Initialize({});
        service.Activate();
        // The delay is zero, so sign-in is settled inside this call and no frame is needed before
        // the report. An empty callback is accepted.
        if (c.signIn)
            service.SignIn({});
        std::optional<bool> answer;
        service.ReportScore(4321, c.leaderboard, [&](bool success) { answer = success; });
        EXPECT_FALSE(answer.has_value()) << "never inside the call";
        world.Step();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.outcome);
        // The score is filed under the player name from the settings. A refused report must leave
        // nothing behind, whatever the callback said.
        const std::optional<LeaderboardEntry> kept = service.Store().Find(kBoard, "O'Neil");
        EXPECT_EQ(kept.has_value(), c.outcome);
    }
}

TEST(PlayGamesStandIn, ItsScreenListsTheTopTenAndThePlayersRankAndHandsFocusBack) {
    struct Case {
        const char* name;
        std::string player;
        int64_t playerScore;  // 0: the player has no score
        std::vector<std::string> lastLines;
        int litRow;
        bool withSink;
    };
    // The others hold 11000 down to 10000. A score of 25 comes after all eleven, hence rank 12 and
    // no lit row. With 10500 the player ties P6: five scores are better, so the rank is 6, but the
    // row is the seventh, and P9 moves down to the tenth. The long name is cut by characters, not
    // bytes, so the two-byte ë counts once, and an ellipsis follows.
    const Case cases[] = {
        {"outside the top ten", "You", 25, {"10|P10|10100", "12|You|25"}, 0, false},
        {"tied inside the top ten", "You", 10500, {"10|P9|10200", "6|You|10500"}, 7, true},
        {"no score yet", "You", 0, {"10|P10|10100", "|No score yet|"}, 0, true},
        {"a long name is cut to 16 characters",
         "Zoë Alexandra-Maximiliane",
         25,
         {"10|P10|10100", "12|Zoë Alexandra-Ma\xE2\x80\xA6|25"},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::HeadlessBackend backend;
        Engine::World world(&backend);
        FocusProbe& probe = world.CreateObject("Probe").AddComponent<FocusProbe>();
        Sdk::PlayGamesStandIn service;
        service.SetSettings({c.player, true, 0.0, true});
        std::vector<bool> sunk;
        if (c.withSink)
            service.SetFocusSink([&sunk](bool hasFocus) { sunk.push_back(hasFocus); });
        // Eleven others, 11000 down to 10000 in steps of 100 ("P1" best).
        for (int i = 1; i <= 11; ++i)
            service.Store().Submit(kBoard, "P" + std::to_string(i), 11100 - 100 * i);
        if (c.playerScore > 0)
            service.Store().Submit(kBoard, c.player, c.playerScore);

        service.ShowLeaderboard(kBoard);
        Sdk::LeaderboardScreen* screen = service.Screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_NE(world.FindObject(Sdk::LeaderboardScreen::kCloseButtonName), nullptr);
        const std::vector<std::string> lines = screen->ShownLines();
        // Ten rows for the list and one closing line for the player, which is there even when the
        // player has no score or is already listed.
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines.front(), "1|P1|11000");
        EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), c.lastLines);
        EXPECT_EQ(screen->LitRow(), c.litRow);
        service.ShowLeaderboard(kBoard);
        EXPECT_EQ(service.Screen(), screen) << "one screen at a time";

        // The step after Close is when the screen is expected to be gone, so the pointer in screen
        // must not be used past it.
        screen->Close();
        world.Step();
        EXPECT_EQ(service.Screen(), nullptr);
        EXPECT_EQ(world.FindObject(Sdk::LeaderboardScreen::kObjectName), nullptr);
        // One loss and one return, although ShowLeaderboard was called twice. A sink takes the
        // changes in place of the world's components, so exactly one of the two records is filled.
        const std::vector<bool> lostThenGained = {false, true};
        EXPECT_EQ(c.withSink ? sunk : probe.changes, lostThenGained);
        EXPECT_TRUE(c.withSink ? probe.changes.empty() : sunk.empty());
    }
}

TEST(PlayGamesStandIn, AScreenThatEndsWithItsWorldGivesNoFocusBack) {
    // The service is declared outside the block so that it outlives the world. It must then forget
    // the destroyed screen, and the sink must hear of the loss of focus only, since no world is
    // left to return it to.
    Sdk::PlayGamesStandIn service;
    std::vector<bool> sunk;
    service.SetFocusSink([&sunk](bool hasFocus) { sunk.push_back(hasFocus); });
    {
        Engine::HeadlessBackend backend;
        Engine::World world(&backend);
        service.ShowLeaderboard(kBoard);
        ASSERT_NE(service.Screen(), nullptr);
    }
    EXPECT_EQ(service.Screen(), nullptr);
    EXPECT_EQ(sunk, std::vector<bool>{false});
}

}  // namespace
