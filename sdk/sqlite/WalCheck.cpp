#include "sdk/sqlite/WalCheck.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace Sdk {

namespace {

constexpr uint32_t kMagicLittleEndian = 0x377f0682;
constexpr uint32_t kMagicBigEndian = 0x377f0683;
constexpr size_t kHeaderSize = 32;
constexpr size_t kFrameHeaderSize = 24;

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t LittleEndian32(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// The log's running checksum over `size` bytes (a multiple of 8), continued from `s`.
struct Checksum {
    uint32_t s0 = 0, s1 = 0;
    void Add(const unsigned char* data, size_t size, bool bigEndian) {
        for (size_t i = 0; i + 8 <= size; i += 8) {
            const uint32_t x0 = bigEndian ? BigEndian32(data + i) : LittleEndian32(data + i);
            const uint32_t x1 =
                bigEndian ? BigEndian32(data + i + 4) : LittleEndian32(data + i + 4);
            s0 += x0 + s1;
            s1 += x1 + s0;
        }
    }
    bool Matches(const unsigned char* stored) const {
        return BigEndian32(stored) == s0 && BigEndian32(stored + 4) == s1;
    }
};

}  // namespace

WalScan ScanWal(const std::string& databasePath) {
    WalScan scan;
    std::ifstream file(databasePath + "-wal", std::ios::binary);
    if (!file)
        return scan;
    const std::vector<unsigned char> log((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    if (log.size() < kHeaderSize)
        return scan;
    scan.present = true;
    const unsigned char* header = log.data();
    const uint32_t magic = BigEndian32(header);
    const uint32_t pageSize = BigEndian32(header + 8);
    const bool sizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    const bool bigEndian = magic == kMagicBigEndian;
    Checksum running;
    if (magic == kMagicLittleEndian || magic == kMagicBigEndian)
        running.Add(header, 24, bigEndian);
    if ((magic != kMagicLittleEndian && magic != kMagicBigEndian) || !sizeOk ||
        !running.Matches(header + 24)) {
        // Without a header nothing tells this log's frames from stale ones: all is lost.
        scan.headerDamaged = log.size() > kHeaderSize;
        return scan;
    }
    const uint32_t salt1 = BigEndian32(header + 16);
    const uint32_t salt2 = BigEndian32(header + 20);
    const size_t frameSize = kFrameHeaderSize + pageSize;
    bool damaged = false;
    bool damagedFrameCommits = false;
    for (size_t at = kHeaderSize; at + frameSize <= log.size(); at += frameSize) {
        const unsigned char* frame = log.data() + at;
        // Frames of an older generation of the log (before a checkpoint restarted it) carry other
        // salts: they are not this log's, kept or lost.
        if (BigEndian32(frame + 8) != salt1 || BigEndian32(frame + 12) != salt2) {
            if (!damaged)
                break;
            continue;
        }
        const bool commit = BigEndian32(frame + 4) != 0;
        if (damaged) {
            scan.lostCommits += commit ? 1 : 0;
            continue;
        }
        Checksum next = running;
        next.Add(frame, 8, bigEndian);
        next.Add(frame + kFrameHeaderSize, pageSize, bigEndian);
        if (BigEndian32(frame) == 0 || !next.Matches(frame + 16)) {
            damaged = true;  // recovery stops here; a commit after this one is lost
            damagedFrameCommits = commit;
            continue;
        }
        running = next;
        scan.keptCommits += commit ? 1 : 0;
    }
    // The damaged frame's own commit is lost too, once commits after it show it was not the
    // torn end of the log.
    if (scan.lostCommits > 0 && damagedFrameCommits)
        ++scan.lostCommits;
    return scan;
}

}  // namespace Sdk
