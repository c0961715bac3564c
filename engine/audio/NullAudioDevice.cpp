/*
 * Stands in for real sound output and works out WAV lengths from file headers. Loading a clip
 * stores its path and length under a new id; playing it appends a record and hands out a voice id,
 * which is remembered only when looping. TakePlayedFiles joins the records back to the stored
 * paths and empties the list.
 */
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/audio/AudioDevice.h"

namespace Engine {

namespace {
// Assembles the bytes lowest first, the order WAV files use, so the result does not depend on the
// machine's byte order or on alignment.
uint32_t ReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

float ReadWavLength(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[12];
    if (!file.read(reinterpret_cast<char*>(header), 12))
        return 0.f;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0.f;
    // Stays 0 until a "fmt " chunk is read, so a file whose "data" chunk comes first yields length
    // 0 instead of a division by zero.
    uint32_t byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length. Bounded so a hostile file
    // cannot keep us reading.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char head[8];
        if (!file.read(reinterpret_cast<char*>(head), 8))
            return 0.f;
        const uint32_t size = ReadU32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !file.read(reinterpret_cast<char*>(fmt), 16))
                return 0.f;
            byteRate = ReadU32(fmt + 8);
            // Skips what is left of the chunk plus the pad byte that follows an odd size: 18
            // leaves 2 to skip, and 17 leaves 1 plus 1 of padding. Without the pad, the next chunk
            // header would be read one byte off.
            file.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Bytes of sound over bytes per second: 176400 / 88200 is 2 seconds.
            return byteRate == 0 ? 0.f : static_cast<float>(size) / static_cast<float>(byteRate);
        } else {
            file.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return 0.f;
}

ClipId NullAudioDevice::LoadClip(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    // Any file that opens gets an id, even one that is not a WAV; its length is then 0. Loading
    // the same path twice gives two ids.
    const ClipId id = m_NextClip++;
    m_Paths[id] = path;
    m_Lengths[id] = ReadWavLength(path);
    return id;
}

float NullAudioDevice::ClipLength(ClipId clip) const {
    auto found = m_Lengths.find(clip);
    return found == m_Lengths.end() ? 0.f : found->second;
}

VoiceId NullAudioDevice::Play(ClipId clip, float volume, bool loop) {
    if (clip == 0)
        return 0;
    // Keep the newest records only: a long headless run must not grow without bound.
    if (m_Plays.size() >= kMaxRecordedPlays)
        m_Plays.erase(m_Plays.begin(), m_Plays.begin() + kMaxRecordedPlays / 2);
    m_Plays.push_back({clip, volume, loop});
    // One-shots get an id as well, so callers see a successful play, but IsPlaying is false for
    // them at once.
    const VoiceId voice = m_NextVoice++;
    if (loop)
        m_LoopingVoices[voice] = clip;
    return voice;
}

const std::string& NullAudioDevice::ClipPath(ClipId clip) const {
    // Static because a reference is returned: it must outlive the call for ids that were never
    // loaded.
    static const std::string none;
    auto found = m_Paths.find(clip);
    return found == m_Paths.end() ? none : found->second;
}

std::vector<std::string> NullAudioDevice::TakePlayedFiles() {
    std::vector<std::string> files;
    files.reserve(m_Plays.size());
    for (const PlayRecord& record : m_Plays) {
        const std::string& path = ClipPath(record.clip);
        const size_t slash = path.find_last_of('/');
        files.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    m_Plays.clear();
    return files;
}

}  // namespace Engine
