/*
 * Checks the logger by what reaches each of its outputs: the line capture, stderr, the log file
 * and the crash log. The logger's state is static and shared by all the tests, so the fixture
 * silences stderr and resets the counts before each one, then detaches sinks and closes the file
 * after it. A line is captured and counted whatever stderr shows, and goes on to the crash log
 * only when both a sink and an open gate are set. The file tests compare whole file contents, so
 * they fix the exact bytes of a line as well as where rotation cuts.
 */
#include "foundation/Logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/LogSink.h"
#include "sdk/crashlog/CrashLog.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Testing::ReadFile;
using Testing::TempDir;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct RecordingCrashLog : Sdk::CrashLog {
    std::vector<std::string> lines;
    // Stores a copy, as the view is only borrowed for the length of the call.
    void Log(std::string_view line) override { lines.emplace_back(line); }
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::SetStderrEnabled(false);
        Logger::ResetCounts();
    }
    void TearDown() override {
        // Sinks and gates here refer to locals of a test body, so they are removed before another
        // test can log through them.
        Logger::SetCrashLog(nullptr);
        Logger::SetCrashLogGate(nullptr);
        Logger::CloseLogFile();
        Logger::SetMinimumStderrLevel(Logger::Level::Debug);
        Logger::SetStderrEnabled(true);
    }

    ScopedLogCapture m_Capture;
};

std::chrono::system_clock::time_point Date(std::chrono::sys_days day,
                                           std::chrono::milliseconds sinceMidnight) {
    // `sinceMidnight` may be negative, which gives a time before `day`.
    return day + sinceMidnight;
}

TEST_F(LoggerTest, EveryFormWritesItsLetterAndText) {
    using namespace std::chrono;
    const int numbers[] = {4, 5};
    const std::vector<LogPart> parts = {"x", 1};
    struct Case {
        std::function<void()> log;
        std::string line;
    };
    // A single text is written as it stands, while the list form puts a space after each part, the
    // last included: "d a b c ". The titled form puts " - " between items only, so one item has no
    // separator. Half a second before 1970 must print as 23:59:59.500 of the day before, so the
    // rounding goes down and not towards zero.
    const Case cases[] = {
        {[] { Logger::d("hello"); }, "d hello"},
        {[] {
             Logger::d({"a", "b", "c"});
         },
         "d a b c "},
        {[] { Logger::d({}); }, "d "},
        {[] {
             Logger::d({1, -2, 3u, 2.5f, 0.1, true, 'x', std::string("s")});
         },
         "d 1 -2 3 2.5 0.1 true x s "},
        {[&parts] { Logger::d(parts); }, "d x 1 "},
        {[] { Logger::w("careful"); }, "w careful"},
        {[] {
             Logger::w({"left", 3});
         },
         "w left 3 "},
        {[] { Logger::e("broken"); }, "e broken"},
        {[] { Logger::e({}); }, "e "},
        {[] {
             Logger::d("title", std::vector<int>{1, 2, 3});
         },
         "d title: 1 - 2 - 3"},
        {[] { Logger::d("one", std::vector<int>{7}); }, "d one: 7"},
        {[] { Logger::d("none", std::vector<int>{}); }, "d none: "},
        {[&numbers] { Logger::d("array", std::span<const int>(numbers)); }, "d array: 4 - 5"},
        {[] { Logger::d(Date(sys_days{2024y / 12 / 22}, 21h + 11min + 5s + 42ms)); },
         "d 2024-12-22T21:11:05.042Z"},
        {[] { Logger::d(Date(sys_days{1970y / 1 / 1}, -500ms)); }, "d 1969-12-31T23:59:59.500Z"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the match also shows that one call writes exactly one line.
        m_Capture.Clear();
        c.log();
        EXPECT_THAT(m_Capture.Lines(), ElementsAre(c.line));
    }
}

TEST_F(LoggerTest, CrashLogGetsLinesOnlyWhileTheGateIsOpen) {
    RecordingCrashLog sink;
    bool ready = false;
    // A gate without a sink, then a sink without a gate, then both with the gate closed: none of
    // the three may pass a line on.
    Logger::SetCrashLogGate([&ready] { return ready; });
    Logger::d("no sink yet");
    Logger::SetCrashLog(&sink);
    Logger::SetCrashLogGate(nullptr);
    Logger::d("no gate");
    Logger::SetCrashLogGate([&ready] { return ready; });
    Logger::e("gate closed");
    EXPECT_THAT(sink.lines, IsEmpty());

    ready = true;
    Logger::d("one");
    Logger::w({"two", 2});
    Logger::e("three");
    Logger::d("list", std::vector<int>{1, 2});
    Logger::d(std::chrono::system_clock::time_point{});
    // The sink gets the text without the level letter, and the list form keeps its trailing space.
    // Five lines were logged with the gate open, but the time form is not passed on, so four
    // arrive.
    EXPECT_THAT(sink.lines, ElementsAre("one", "two 2 ", "three", "list: 1 - 2"));
    // Three lines before the gate opened and five after it.
    EXPECT_EQ(m_Capture.Lines().size(), 8u) << "gating must not drop the line itself";
}

TEST_F(LoggerTest, CrashLogThatLogsDoesNotRecurse) {
    struct EchoingCrashLog : RecordingCrashLog {
        void Log(std::string_view line) override {
            RecordingCrashLog::Log(line);
            // Logging from inside the sink would call the sink again without end if the logger
            // passed this line on. It is captured but kept from the crash log.
            Logger::w({"echo", std::string(line)});
        }
    } sink;
    Logger::SetCrashLog(&sink);
    Logger::SetCrashLogGate([] { return true; });
    Logger::e("boom");
    EXPECT_THAT(sink.lines, ElementsAre("boom"));
    // The original line comes first, so it was captured before the sink was called.
    EXPECT_THAT(m_Capture.Lines(), ElementsAre("e boom", "w echo boom "));
}

TEST_F(LoggerTest, CountsEveryLevelWhateverStderrShows) {
    Logger::SetStderrEnabled(true);
    // The level filters stderr only. The two debug lines are missing there, yet they are counted
    // below.
    Logger::SetMinimumStderrLevel(Logger::Level::Warning);
    ::testing::internal::CaptureStderr();
    Logger::d("hidden");
    Logger::d({"hidden", "too"});
    Logger::w("shown");
    Logger::e({"also", 1});
    Logger::e("last");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "w shown\ne also 1 \ne last\n");
    EXPECT_EQ(Logger::Count(Logger::Level::Debug), 2u);
    EXPECT_EQ(Logger::Count(Logger::Level::Warning), 1u);
    EXPECT_EQ(Logger::Count(Logger::Level::Error), 2u);
    EXPECT_THAT(m_Capture.Lines(Logger::Level::Error), ElementsAre("e also 1 ", "e last"));

    Logger::ResetCounts();
    EXPECT_EQ(Logger::Count(Logger::Level::Error), 0u);
}

TEST_F(LoggerTest, LogFileRotatesOnceAtTheCapBetweenWholeLines) {
    TempDir dir;
    ASSERT_TRUE(dir.Made());
    const std::string path = dir.File("tessel.log");
    const std::string rotated = path + ".1";
    // Each "d line-NN" line takes 10 bytes with its newline: six fit under a cap of 64.
    ASSERT_TRUE(Logger::OpenLogFile(path, 64));
    // Builds the expected file text for the lines `first` to `last`, both included.
    auto lines = [](int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i) {
            text += fmt::format("d line-{:02}\n", i);
        }
        return text;
    };
    for (int i = 0; i < 14; ++i) {
        Logger::d(fmt::format("line-{:02}", i));
    }
    EXPECT_EQ(ReadFile(rotated), lines(6, 11));
    EXPECT_EQ(ReadFile(path), lines(12, 13));

    // A line longer than the cap still lands whole, alone in a fresh file.
    const std::string longLine(100, 'x');
    Logger::e(longLine);
    // The long line takes 103 bytes. The file before it is rotated out first, although it held
    // only two lines.
    EXPECT_EQ(ReadFile(rotated), lines(12, 13));
    EXPECT_EQ(ReadFile(path), "e " + longLine + "\n");

    // Reopening appends; the next line then passes the cap and rotates.
    ASSERT_TRUE(Logger::OpenLogFile(path, 64));
    Logger::d("line-14");
    EXPECT_EQ(ReadFile(rotated), "e " + longLine + "\n");
    EXPECT_EQ(ReadFile(path), lines(14, 14));
}

TEST_F(LoggerTest, FileCrashLogAppendsAcrossRuns) {
    TempDir dir;
    ASSERT_TRUE(dir.Made());
    const std::string path = dir.File(Sdk::FileCrashLog::kFileName);
    {
        Sdk::FileCrashLog crashLog(path);
        ASSERT_TRUE(crashLog.IsOpen());
        Logger::SetCrashLog(&crashLog);
        Logger::SetCrashLogGate([] { return true; });
        Logger::d({"first", 1});
        // Detached before `crashLog` goes out of scope, as the logger keeps only a pointer.
        Logger::SetCrashLog(nullptr);
    }
    Sdk::FileCrashLog again(path);
    again.Log("second");
    EXPECT_EQ(ReadFile(path), "first 1 \nsecond\n");

    Sdk::FileCrashLog unopenable(dir.File("missing/folder/crash.txt"));
    EXPECT_FALSE(unopenable.IsOpen());
    // With no file open the line is dropped quietly, so callers need not check IsOpen first.
    unopenable.Log("dropped without harm");
}

// The engine and the stand-ins cannot include the logger: while the app has it receive their
// lines, each is a line of the log file at its own level; once it stops, none reaches the file.
TEST_F(LoggerTest, EngineLinesReachTheLogFileAtTheirLevelWhileReceived) {
    TempDir folder("engine-lines");
    const std::string path = folder.File("tessel.log");
    // A cap of 1 MiB, so that no rotation moves the lines out of the file being read.
    ASSERT_TRUE(Logger::OpenLogFile(path, 1 << 20));
    Logger::ReceiveEngineLines(true);
    Engine::LogLine(Engine::LogLevel::Debug, "a debug line");
    Engine::LogWarning("cannot read image art/missing.svg");
    Engine::LogError("Cannot write screenshot out.png: no frame has been drawn");
    Logger::ReceiveEngineLines(false);
    Engine::LogWarning("after the app's run");
    Logger::CloseLogFile();
    EXPECT_THAT(m_Capture.Lines(),
                ElementsAre("d a debug line", "w cannot read image art/missing.svg",
                            "e Cannot write screenshot out.png: no frame has been drawn"));
    EXPECT_EQ(ReadFile(path).find("after the app's run"), std::string::npos);
    EXPECT_NE(ReadFile(path).find("w cannot read image art/missing.svg"), std::string::npos);
    // Two engine warnings were sent, but the one after receiving stopped is not counted either.
    EXPECT_EQ(Logger::Count(Logger::Level::Warning), 1u);
}

}  // namespace
}  // namespace Tessel
