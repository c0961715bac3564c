#pragma once
// What every fuzz target shares: the input as text, a quiet logger (the readers log every bad
// field, and a fuzzer feeds nothing but bad fields), and the game on the headless backend for the
// readers that fill the live board and tray.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine {
class World;
}

namespace Tessel {
class GameManager;
}

namespace Tessel::Fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Silences the logger and points the resources at the source tree; once per process.
void Quiet();

// The GamePlay scene, built once and played up to its first frame of play, with an in-memory
// preferences store. Lives until the process ends.
GameManager& Game();

}  // namespace Tessel::Fuzz
