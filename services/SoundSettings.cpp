/*
 * Turns the JSON sound settings into a SoundSettings value. LoadFromResources reads the file and
 * passes its text to FromJson, which starts from Defaults and lets the small readers overwrite one
 * field at a time. A reader that meets a value of the wrong kind logs it and leaves the field
 * alone, which is how the built-in value survives. A file that cannot be read, or text that does
 * not parse to an object, gives the plain defaults.
 */
#include "services/SoundSettings.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

using Json = nlohmann::json;

// Only logs. The message holds true because callers return without assigning, so the field still
// has what Defaults gave it.
void BadEntry(std::string_view where, std::string_view why) {
    Logger::e({"Sound settings:", where, why, "- using the built-in value"});
}

// `node` is the "clips" object; a missing key or null means no clip.
void ReadClip(const Json& clips, const char* key, std::string& clip) {
    const auto found = clips.find(key);
    if (found == clips.end() || found->is_null()) {
        clip.clear();
        return;
    }
    // The type is checked first because get<std::string>() throws on any other JSON type.
    if (!found->is_string()) {
        BadEntry(key, "is not a path");
        return;
    }
    clip = found->get<std::string>();
}

void ReadClipList(const Json& clips, const char* key, std::vector<std::string>& list) {
    const auto found = clips.find(key);
    if (found == clips.end() || found->is_null()) {
        list.clear();
        return;
    }
    if (!found->is_array()) {
        BadEntry(key, "is not a list of paths");
        return;
    }
    // Collected in a local list so that one bad entry rejects the whole list: ["a.wav", 3] leaves
    // the built-in list untouched, not cut to one clip. An empty array is valid and gives an empty
    // list.
    std::vector<std::string> read;
    for (const Json& item : *found) {
        if (!item.is_string()) {
            BadEntry(key, "holds an entry that is not a path");
            return;
        }
        read.push_back(item.get<std::string>());
    }
    list = std::move(read);
}

// Unlike a clip, a missing player or a missing field in it keeps the built-in value. Volume and
// loop are judged separately, so a bad volume does not discard a good loop flag.
void ReadPlayer(const Json& players, const char* key, AudioPlayerSettings& player) {
    const auto found = players.find(key);
    if (found == players.end())
        return;
    if (!found->is_object()) {
        BadEntry(key, "is not a player object");
        return;
    }
    if (const auto volume = found->find("volume"); volume != found->end()) {
        // is_number() must come first, as get<double>() throws on a string. Both ends count: 0 and
        // 1 are accepted, 1.01 is logged and ignored.
        const bool valid =
            volume->is_number() && volume->get<double>() >= 0.0 && volume->get<double>() <= 1.0;
        if (valid)
            player.volume = volume->get<float>();
        else
            BadEntry(key, "has a volume outside 0..1");
    }
    if (const auto loop = found->find("loop"); loop != found->end()) {
        if (loop->is_boolean())
            player.loop = loop->get<bool>();
        else
            BadEntry(key, "has a loop flag that is not true or false");
    }
}

}  // namespace

SoundSettings SoundSettings::Defaults() {
    // The three players and backgroundClip are not set below; their values come from the member
    // initialisers in the header.
    SoundSettings settings;
    settings.clickClip = "sound/click.wav";
    settings.placedBlockClip = "sound/placed.wav";
    settings.placedFailedClip = "sound/placed_failed.wav";
    settings.breakBlockClip = "sound/break_single.wav";
    // Order matters: break_1 is entry 0, for one line, and break_5 is entry 4, for five.
    settings.breakMultipleBlocksClips = {"sound/break_1.wav", "sound/break_2.wav",
                                         "sound/break_3.wav", "sound/break_4.wav",
                                         "sound/break_5.wav"};
    settings.voiceClips = {"sound/voice_1.wav", "sound/voice_2.wav", "sound/voice_3.wav"};
    settings.highscoreClip = "sound/highscore.wav";
    settings.loseClip = "sound/lose.wav";
    settings.brokenBlockCollisionClip = "sound/choose.wav";
    settings.spinClip = "sound/spin.wav";
    return settings;
}

std::optional<SoundSettings> SoundSettings::FromJson(std::string_view text, std::string* error) {
    const std::optional<nlohmann::json> document = Engine::ParseJsonObject(text, error);
    if (!document)
        return std::nullopt;
    const nlohmann::json& root = *document;
    SoundSettings settings = Defaults();
    if (const auto players = root.find("players"); players != root.end()) {
        if (players->is_object()) {
            ReadPlayer(*players, "background", settings.background);
            ReadPlayer(*players, "sfx", settings.sfx);
            ReadPlayer(*players, "backupSfx", settings.backupSfx);
        } else {
            BadEntry("players", "is not an object");
        }
    }
    // Leaving out "clips" keeps every built-in clip, but an empty "clips" object clears them all,
    // since each key is then missing.
    if (const auto clips = root.find("clips"); clips != root.end()) {
        if (clips->is_object()) {
            ReadClip(*clips, "background", settings.backgroundClip);
            ReadClip(*clips, "click", settings.clickClip);
            ReadClip(*clips, "placedBlock", settings.placedBlockClip);
            ReadClip(*clips, "placedFailed", settings.placedFailedClip);
            ReadClip(*clips, "breakBlock", settings.breakBlockClip);
            ReadClipList(*clips, "breakMultipleBlocks", settings.breakMultipleBlocksClips);
            ReadClipList(*clips, "voice", settings.voiceClips);
            ReadClip(*clips, "highscore", settings.highscoreClip);
            ReadClip(*clips, "lose", settings.loseClip);
            ReadClip(*clips, "brokenBlockCollision", settings.brokenBlockCollisionClip);
            ReadClip(*clips, "spin", settings.spinClip);
        } else {
            BadEntry("clips", "is not an object");
        }
    }
    return settings;
}

SoundSettings SoundSettings::LoadFromResources() {
    // This text is logged when the file cannot be read; a failed parse puts its own reason in its
    // place.
    std::string error = "file missing";
    if (const std::optional<std::string> text = Engine::Resources::ReadFile(RESOURCE_PATH)) {
        if (std::optional<SoundSettings> settings = FromJson(*text, &error))
            return *settings;
    }
    Logger::e({"Sound settings: cannot load", RESOURCE_PATH, "-", error,
               "- using the built-in settings"});
    return Defaults();
}

}  // namespace Tessel
