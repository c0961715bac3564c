#pragma once
// The one way the game reads a whole file it did not write itself (designer data, the data
// folder's settings files, the remote configuration document, scripts): a path can name a FIFO
// that never answers, a device that never ends, or a file far larger than any real one, and none
// of those may hang the game or fill its memory.
//
// The file must be a regular file (checked before it is opened and again on the open handle, so
// a swap between the two is caught), no larger than the cap, and at most the cap plus one byte
// is ever read. It is opened without blocking, so even a FIFO named by the path costs nothing.

#include <cstddef>
#include <string>

namespace Engine {

struct FileText {
    enum class Status {
        Read,     // `text` holds the whole file
        Missing,  // no file at the path (or a dangling link)
        Refused,  // not a regular file, larger than the cap, or unreadable; `problem` says which
    };
    Status status = Status::Missing;
    std::string text;
    // Missing: "no such file"; Refused: "is a FIFO, not a regular file", "is 1073741824 bytes,
    // more than the 1048576 it may be", "cannot be read (Permission denied)".
    std::string problem;

    bool ok() const { return status == Status::Read; }
};

// Reads the file at `path` if it is a regular file of at most `maxBytes`. Never blocks on the
// file's kind and never holds more than `maxBytes` + 1 bytes of it.
FileText ReadBoundedFile(const std::string& path, size_t maxBytes);

}  // namespace Engine
