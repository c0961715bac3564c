/*
 * Runs the prefs command as a function, with string streams in place of the console, and checks
 * exit code, output and error text. The codes follow one scheme: 0 for success, 1 when a key is
 * not set or the store cannot be opened, 2 for wrong usage. Each test has its own temporary data
 * folder, and a value set by one call is read back by later calls or by a PrefsStore opened on the
 * same file, as the game would do.
 */
#include "app/PrefsCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Testing::TempDir;

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Result {
    int code;
    std::string out;
    std::string err;
};

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.Made());
        Logger::SetStderrEnabled(false);
    }
    void TearDown() override { Logger::SetStderrEnabled(true); }

    Result Run(const std::vector<std::string>& args) { return RunIn(args, m_Dir.Path().string()); }
    // Takes the data folder as an argument so that a test can also point the command at a path
    // that is not a folder.
    static Result RunIn(const std::vector<std::string>& args, const std::string& dataDir) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunPrefsCommand(args, dataDir, out, err);
        return {code, out.str(), err.str()};
    }
    std::string StorePath() const { return m_Dir.StorePath(); }

    TempDir m_Dir;
};

TEST_F(PrefsCommandTest, ArgumentsGiveExitCodesAndMessages) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string errHas;
    };
    // Deleting an absent key succeeds silently, while getting one fails with 1. Numbers must parse
    // to their last character and fit: "12abc" is refused for its tail, and 2147483648 is one past
    // the largest 32-bit int. "nan" and "inf" are refused as not finite.
    const Case cases[] = {
        {{}, 2, "usage:"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"list", "extra"}, 2, "usage:"},
        {{"get"}, 2, "usage:"},
        {{"get", "a", "b"}, 2, "usage:"},
        {{"get", "absent"}, 1, "'absent' is not set"},
        {{"delete"}, 2, "usage:"},
        {{"delete", "absent"}, 0, ""},
        {{"set", "k"}, 2, "set needs KEY and VALUE"},
        {{"set", "k", "v", "extra"}, 2, "set needs KEY and VALUE"},
        {{"set", "k", "12abc", "--int"}, 2, "'12abc' is not an int"},
        {{"set", "k", "1.5", "--int"}, 2, "is not an int"},
        {{"set", "k", "2147483648", "--int"}, 2, "is not an int"},
        {{"set", "k", "", "--int"}, 2, "is not an int"},
        {{"set", "k", "x", "--float"}, 2, "'x' is not a finite float"},
        {{"set", "k", "nan", "--float"}, 2, "is not a finite float"},
        {{"set", "k", "inf", "--float"}, 2, "is not a finite float"},
        {{"set", "k", "1", "--int", "--float"}, 2, "at most one of"},
        {{"set", "k", "1", "--long"}, 2, "unknown option --long"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.code, c.code) << shown;
        // Errors must go to the error stream, leaving standard output empty for scripts that read
        // it.
        EXPECT_THAT(result.out, IsEmpty()) << shown;
        if (c.errHas.empty()) {
            EXPECT_THAT(result.err, IsEmpty()) << shown;
        } else {
            EXPECT_THAT(result.err, HasSubstr(c.errHas)) << shown;
        }
    }
    // No rejected `set` stored anything.
    EXPECT_EQ(Run({"get", "k"}).code, 1);
}

TEST_F(PrefsCommandTest, RoundTripsEveryKindWithTheGame) {
    EXPECT_EQ(Run({"set", Consts::PREFS_HIGH_SCORE, "1234", "--int"}).err, "");
    // The kind option may stand before or after the key and value; in the next call "-5" has to be
    // taken as a value, not as an option.
    EXPECT_EQ(Run({"set", "--float", "volume", "0.1"}).code, 0);
    EXPECT_EQ(Run({"set", "--int", "offset", "-5"}).code, 0);
    const Result text = Run({"set", "note", "two\twords", "--string"});
    EXPECT_EQ(text.code, 0);
    // A key unknown to the game is still stored with code 0; the message is just a notice.
    EXPECT_THAT(text.err, HasSubstr("the game does not read 'note'"));
    EXPECT_EQ(Run({"set", Consts::PREFS_BOARD_SAVED_DATA, "{\"cells\": []}"}).code, 0);

    // Rows come sorted by key with tabs between the columns. The tab inside the note is printed as
    // a backslash and t so that it cannot pass for a column break, whereas get prints the value
    // raw.
    EXPECT_EQ(Run({"list"}).out,
              "note\tstring\ttwo\\twords\n"
              "offset\tint\t-5\n"
              "prefs_board_saved_data\tstring\t{\"cells\": []}\n"
              "prefs_high_score\tint\t1234\n"
              "volume\tfloat\t0.1\n");
    EXPECT_EQ(Run({"get", "volume"}).out, "0.1\n");
    EXPECT_EQ(Run({"get", "note"}).out, "two\twords\n");

    {
        // The scope matters: "third" is set without Save, and the store commits it when destroyed,
        // before the next command runs.
        PrefsStore game;
        ASSERT_EQ(game.Open(StorePath()), PrefsStore::OpenStatus::Opened);
        EXPECT_EQ(game.GetInt(Consts::PREFS_HIGH_SCORE, 0), 1234);
        EXPECT_EQ(game.GetFloat("volume", 0.f), 0.1f);
        EXPECT_EQ(game.GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), "{\"cells\": []}");
        game.SetFloat("third", 1.f / 3.f);
    }
    // What the game wrote prints with enough digits to read back as the same float.
    const std::string third = Run({"get", "third"}).out;
    float parsed = 0.f;
    // The end pointer stops one short to leave out the newline that get adds. The comparison is
    // exact, so a shortened value such as 0.333 would fail.
    std::from_chars(third.data(), third.data() + third.size() - 1, parsed);
    EXPECT_EQ(parsed, 1.f / 3.f) << third;

    EXPECT_EQ(Run({"delete", Consts::PREFS_HIGH_SCORE}).code, 0);
    EXPECT_EQ(Run({"get", Consts::PREFS_HIGH_SCORE}).code, 1);
}

TEST_F(PrefsCommandTest, DataFolderThatCannotHoldTheStoreFails) {
    // A path below a regular file cannot be created even by root, so this fails whatever rights
    // the tests run with.
    const std::string plainFile = m_Dir.File("plain-file");
    std::ofstream(plainFile) << "x";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list"}, {"get", "k"}, {"set", "k", "v"}, {"delete", "k"}}) {
        const Result result = RunIn(args, plainFile);
        EXPECT_EQ(result.code, 1) << args[0];
        EXPECT_THAT(result.err, HasSubstr("cannot open " + plainFile)) << args[0];
    }
}

}  // namespace
}  // namespace Tessel
