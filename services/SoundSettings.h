#pragma once
// The sound designer's data: which clip every sound event plays, the two clip lists, and each
// audio player's volume and loop flag. Read from "data/sound.json"; clip paths are relative to
// the resources folder; an empty path, a null or a missing entry means "no clip".
//
// A file that is missing or not a JSON object is logged at error level and the built-in settings
// (the shipped file's values) are used; a single bad entry is logged and takes its built-in
// value, so one typo never silences the whole game.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel {

struct AudioPlayerSettings {
    float volume = 1.f;  // 0..1
    bool loop = false;
    bool operator==(const AudioPlayerSettings&) const = default;
};

struct SoundSettings {
    static constexpr const char* RESOURCE_PATH = "data/sound.json";

    AudioPlayerSettings background{0.5f, true};
    AudioPlayerSettings sfx{1.f, false};
    AudioPlayerSettings backupSfx{0.8f, false};

    std::string backgroundClip = "sound/music_loop.ogg";
    std::string clickClip;
    std::string placedBlockClip;
    std::string placedFailedClip;
    std::string breakBlockClip;
    std::vector<std::string> breakMultipleBlocksClips;  // entry k: k+1 lines at once
    std::vector<std::string> voiceClips;
    std::string highscoreClip;
    std::string loseClip;
    std::string brokenBlockCollisionClip;
    std::string spinClip;

    bool operator==(const SoundSettings&) const = default;

    // The values of the shipped file.
    static SoundSettings Defaults();
    // Parses a settings document. Nullopt (with `error` filled) when it is not a JSON object;
    // bad entries are logged and take their built-in value.
    static std::optional<SoundSettings> FromJson(std::string_view text, std::string* error);
    // RESOURCE_PATH, or Defaults() (logged at error level) when that cannot be used.
    static SoundSettings LoadFromResources();
};

}  // namespace Tessel
