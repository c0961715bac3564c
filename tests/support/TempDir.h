#pragma once
// One temporary folder for a test, and the file helpers that go with it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "foundation/PrefsStore.h"

namespace Tessel::Testing {

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's contents with `bytes`.
inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temp folder ("tessel-TAG-XXXXXX"), removed with everything
// in it at destruction. A folder that cannot be made fails the test that asked for it.
class TempDir {
public:
    explicit TempDir(std::string_view tag = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("tessel-" + std::string(tag) + "-XXXXXX"))
                .string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "cannot make a temp folder from " << pattern;
        if (made != nullptr)
            m_Path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Made() const { return !m_Path.empty(); }
    const std::filesystem::path& Path() const { return m_Path; }
    // The path of `relative` inside the folder (nothing is created).
    std::string File(std::string_view relative) const { return (m_Path / relative).string(); }
    // Writes `bytes` to `relative`, making its folders; returns its path.
    std::string Write(std::string_view relative, std::string_view bytes) const {
        const std::filesystem::path path = m_Path / relative;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path, bytes);
        return path.string();
    }

    // The preferences store file a run of the app on this folder uses.
    std::string StorePath() const { return File(PrefsStore::kFileName); }
    // Writes a value into the folder's store the way an earlier run of the app left it.
    void StoreString(const char* key, const std::string& value) const {
        PrefsStore store;
        store.Open(StorePath());
        store.SetString(key, value);
        store.Close();
    }

private:
    std::filesystem::path m_Path;
};

}  // namespace Tessel::Testing
