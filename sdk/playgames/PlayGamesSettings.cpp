/*
 * Turns a JSON text into settings by starting from the built-in values and overwriting them entry
 * by entry. LoadFromResources reads the file and hands its text to FromJson, which passes the
 * "playGames" object and its "standIn" object down to the small readers. A reader changes its
 * value only after the entry has passed its check and otherwise appends a message to the shared
 * error list, so one bad entry does not stop the others. A missing key is no error.
 */
#include "sdk/playgames/PlayGamesSettings.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"

namespace Sdk {

namespace {

using Json = nlohmann::json;

void BadEntry(std::vector<std::string>& errors, std::string_view key, std::string_view why) {
    errors.push_back("Play Games settings: \"" + std::string(key) + "\" " + std::string(why) +
                     " - using the built-in value");
}

// A non-empty string of at most `maxBytes` bytes.
void ReadName(const Json& node, const char* key, size_t maxBytes, std::string& value,
              std::vector<std::string>& errors) {
    const auto found = node.find(key);
    if (found == node.end())
        return;
    // The type test must come first, as get_ref throws on a value that is not a string. Length is
    // counted in bytes, so a name with accented letters reaches the limit with fewer characters.
    if (!found->is_string() || found->get_ref<const std::string&>().empty() ||
        found->get_ref<const std::string&>().size() > maxBytes) {
        BadEntry(errors, key, "is not a text of 1 to " + std::to_string(maxBytes) + " bytes");
        return;
    }
    value = found->get<std::string>();
}

// "succeed" or "fail".
void ReadOutcome(const Json& node, const char* key, bool& succeeds,
                 std::vector<std::string>& errors) {
    const auto found = node.find(key);
    if (found == node.end())
        return;
    // Comparing the JSON value itself lets a number, true or null fall through to the error
    // instead of throwing. "Succeed" with a capital ends there too.
    if (*found == "succeed") {
        succeeds = true;
    } else if (*found == "fail") {
        succeeds = false;
    } else {
        BadEntry(errors, key, "is neither \"succeed\" nor \"fail\"");
    }
}

void ReadStandIn(const Json& node, PlayGamesStandInSettings& standIn,
                 std::vector<std::string>& errors) {
    ReadName(node, "playerName", PlayGamesStandInSettings::kMaxPlayerNameBytes, standIn.playerName,
             errors);
    ReadOutcome(node, "signIn", standIn.signInSucceeds, errors);
    ReadOutcome(node, "reportScore", standIn.reportSucceeds, errors);
    if (const auto delay = node.find("signInDelaySeconds"); delay != node.end()) {
        // The is_number test guards get<double>, which throws on a text. Both limits are allowed:
        // 0 and 600 pass, while -1 and 600.5 do not. The message spells out 600, so it has to
        // change along with kMaxSignInDelaySeconds.
        const bool valid = delay->is_number() && std::isfinite(delay->get<double>()) &&
                           delay->get<double>() >= 0.0 &&
                           delay->get<double>() <= PlayGamesStandInSettings::kMaxSignInDelaySeconds;
        if (valid)
            standIn.signInDelaySeconds = delay->get<double>();
        else
            BadEntry(errors, "signInDelaySeconds", "is not a number of seconds from 0 to 600");
    }
}

}  // namespace

std::optional<PlayGamesSettings> PlayGamesSettings::FromJson(std::string_view text,
                                                             std::vector<std::string>& errors) {
    std::string why;
    const std::optional<Json> document = Engine::ParseJsonObject(text, &why);
    if (!document) {
        errors.push_back("Play Games settings: " + why);
        return std::nullopt;
    }
    const Json& root = *document;
    PlayGamesSettings settings;
    const auto playGames = root.find("playGames");
    // A document without this section is valid and gives the built-in settings with no message,
    // unlike one that is not a JSON object, which gives nullopt.
    if (playGames == root.end())
        return settings;
    if (!playGames->is_object()) {
        BadEntry(errors, "playGames", "is not an object");
        return settings;
    }
    ReadName(*playGames, "leaderboardId", kMaxLeaderboardIdBytes, settings.leaderboardId, errors);
    if (const auto standIn = playGames->find("standIn"); standIn != playGames->end()) {
        if (standIn->is_object())
            ReadStandIn(*standIn, settings.standIn, errors);
        else
            BadEntry(errors, "standIn", "is not an object");
    }
    return settings;
}

PlayGamesSettings PlayGamesSettings::LoadFromResources(std::vector<std::string>& errors) {
    const std::optional<std::string> text = Engine::Resources::ReadFile(RESOURCE_PATH);
    if (!text) {
        errors.push_back(std::string("Play Games settings: cannot read ") + RESOURCE_PATH +
                         " - using the built-in settings");
        return {};
    }
    if (std::optional<PlayGamesSettings> settings = FromJson(*text, errors))
        return *settings;
    // FromJson has already added why the text was refused; this message adds which file it came
    // from.
    errors.push_back(std::string("Play Games settings: cannot use ") + RESOURCE_PATH +
                     " - using the built-in settings");
    return {};
}

}  // namespace Sdk
