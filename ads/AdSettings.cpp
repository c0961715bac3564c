/*
 * Turns the two JSON settings texts into records and back, and picks the entry a provider is
 * started with. A text that is not an object fails as a whole, while a bad list or list element is
 * left out with a sentence in `problems` and the rest is kept. That difference matters to
 * AdManager, which replaces a stored text by the default only when the parser returns nullopt.
 */
#include "ads/AdSettings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"

namespace Tessel {

namespace {

using Json = nlohmann::json;

std::vector<std::string> ReadNames(const Json& root, const char* key,
                                   std::vector<std::string>& problems) {
    std::vector<std::string> names;
    const auto found = root.find(key);
    if (found == root.end()) {
        problems.push_back(std::string("has no \"") + key + "\" list; no provider is tried");
        return names;
    }
    if (!found->is_array()) {
        problems.push_back(std::string("\"") + key + "\" is not a list; no provider is tried");
        return names;
    }
    // ["admob", 7, "iron"] gives {"admob", "iron"} in that order and one problem that names the 7.
    // Any string passes, known or not; AdManager skips a name that has no adapter.
    for (const Json& name : *found) {
        if (name.is_string())
            names.push_back(name.get<std::string>());
        else
            problems.push_back(std::string("\"") + key + "\" holds " + name.dump() +
                               ", which is not a provider name; skipped");
    }
    return names;
}

// A missing member and one that is not a string both give an empty text, with no problem noted: a
// "gameId" of 42 reads as empty.
std::string ReadText(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

AdSettingByProvider AdSettings::GetAdByProviderName(std::string_view providerName) const {
    for (const AdSettingByProvider& entry : settings) {
        if (entry.provider == providerName)
            return entry;
    }
    // The whole entry is handed out, its provider name included: with entries for admob and iron,
    // "unity" gets admob's.
    if (!settings.empty())
        return settings.front();
    AdSettingByProvider none;
    none.provider = std::string(providerName);
    return none;
}

std::optional<AdPrioritySettings> ParseAdPrioritySettings(std::string_view text,
                                                          std::vector<std::string>& problems) {
    std::string why;
    const std::optional<Json> root = Engine::ParseJsonObject(text, &why);
    if (!root) {
        problems.push_back(why);
        return std::nullopt;
    }
    AdPrioritySettings settings;
    settings.banner = ReadNames(*root, "banner", problems);
    settings.interstitial = ReadNames(*root, "interstitial", problems);
    settings.rewardedVideo = ReadNames(*root, "rewardedVideo", problems);
    return settings;
}

std::optional<AdSettings> ParseAdSettings(std::string_view text,
                                          std::vector<std::string>& problems) {
    std::string why;
    const std::optional<Json> root = Engine::ParseJsonObject(text, &why);
    if (!root) {
        problems.push_back(why);
        return std::nullopt;
    }
    AdSettings settings;
    const auto list = root->find("settings");
    if (list == root->end() || !list->is_array()) {
        problems.push_back(list == root->end() ? "has no \"settings\" list"
                                               : "\"settings\" is not a list");
        // An empty record, not nullopt: AdManager keeps the stored text, takes over the empty list
        // and starts no network.
        return settings;
    }
    for (const Json& entry : *list) {
        if (!entry.is_object()) {
            problems.push_back("\"settings\" holds " + entry.dump() +
                               ", which is not an object; skipped");
            continue;
        }
        // Filled by position, so the order must match the members of AdSettingByProvider. All five
        // are strings, so a swapped pair would still compile.
        settings.settings.push_back({ReadText(entry, "provider"), ReadText(entry, "gameId"),
                                     ReadText(entry, "bannerId"), ReadText(entry, "interstitialId"),
                                     ReadText(entry, "rewardedVideoId")});
    }
    return settings;
}

std::string ToJson(const AdPrioritySettings& settings) {
    Json root = Json::object();
    root["banner"] = settings.banner;
    root["interstitial"] = settings.interstitial;
    root["rewardedVideo"] = settings.rewardedVideo;
    return root.dump();
}

std::string ToJson(const AdSettings& settings) {
    // Made an array explicitly so that an empty list is written as [] and not as null, which
    // ParseAdSettings would report as not a list.
    Json list = Json::array();
    for (const AdSettingByProvider& entry : settings.settings) {
        list.push_back({{"provider", entry.provider},
                        {"gameId", entry.gameId},
                        {"bannerId", entry.bannerId},
                        {"interstitialId", entry.interstitialId},
                        {"rewardedVideoId", entry.rewardedVideoId}});
    }
    return Json{{"settings", list}}.dump();
}

}  // namespace Tessel
