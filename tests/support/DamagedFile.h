#pragma once
// A SQLite file with one damaged page, as a bad sector or a stray write leaves it: the rest of
// the file is intact, so the database opens and only what touches that page fails.

#include <cstdint>
#include <fstream>
#include <string>

namespace Tessel::Testing {

// Overwrites page `page` (1-based; page 1 holds the file's header) of the SQLite file at `path`
// with bytes that no b-tree page holds. The page size is read from the header.
inline void DamageSqlitePage(const std::string& path, int page) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char size[2] = {};
    file.seekg(16);
    file.read(reinterpret_cast<char*>(size), 2);
    const uint32_t pageSize = size[0] == 0 && size[1] == 1 ? 65536u : (size[0] << 8u) | size[1];
    file.seekp(static_cast<std::streamoff>(pageSize) * (page - 1));
    const std::string junk(64, '\xEE');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

}  // namespace Tessel::Testing
