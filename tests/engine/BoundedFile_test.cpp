// The one whole-file reader for files from outside: only a regular file within the cap is read,
// a FIFO or a device named by the path (directly or through a link) is refused without waiting
// on it or reading from it, and a file is never read past the cap plus one byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/platform/BoundedFile.h"
#include "tests/support/TempDir.h"

namespace Engine {
namespace {

using ::testing::HasSubstr;
using Status = FileText::Status;

TEST(BoundedFile, OnlyARegularFileWithinTheCapIsRead) {
    Tessel::Testing::TempDir folder("bounded");
    ASSERT_TRUE(folder.Made());
    const std::string exact = folder.Write("exact.json", std::string(100, 'x'));
    const std::string over = folder.Write("over.json", std::string(101, 'x'));
    const std::string empty = folder.Write("empty.json", "");
    const std::string fifo = folder.File("fifo.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.File("zero.json"));
    std::filesystem::create_symlink(exact, folder.File("link.json"));
    std::filesystem::create_symlink(folder.File("gone.json"), folder.File("dangling.json"));
    std::filesystem::create_directory(folder.File("folder.json"));

    struct Case {
        std::string path;
        Status status;
        const char* problem;  // part of it
        size_t bytes;
    };
    const std::vector<Case> cases = {
        {exact, Status::Read, "", 100},
        {empty, Status::Read, "", 0},
        {folder.File("link.json"), Status::Read, "", 100},
        {over, Status::Refused, "is 101 bytes, more than the 100 it may be", 0},
        // A FIFO with no writer would block an open without O_NONBLOCK, and a read for ever.
        {fifo, Status::Refused, "is a FIFO, not a regular file", 0},
        // /dev/zero never ends: read whole it would fill the memory.
        {folder.File("zero.json"), Status::Refused, "is a character device, not a regular file", 0},
        {folder.File("folder.json"), Status::Refused, "is a folder, not a regular file", 0},
        {folder.File("missing.json"), Status::Missing, "no such file", 0},
        {folder.File("dangling.json"), Status::Missing, "no such file", 0},
        {folder.File("exact.json/inside"), Status::Missing, "no such file", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FileText file = ReadBoundedFile(c.path, 100);
        EXPECT_EQ(file.status, c.status);
        EXPECT_THAT(file.problem, HasSubstr(c.problem));
        EXPECT_EQ(file.text.size(), c.bytes);
        EXPECT_EQ(file.ok(), c.status == Status::Read);
    }
    EXPECT_EQ(ReadBoundedFile(exact, 100).text, std::string(100, 'x'));
}

}  // namespace
}  // namespace Engine
