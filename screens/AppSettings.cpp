/*
 * Builds the app settings by laying valid entries of a JSON file over the built-in values.
 * LoadFromResources reads the text, FromJson parses it, and ReadString passes each entry through
 * its validator before storing it. A bad entry costs only itself, while an unusable document costs
 * the whole file, so the caller gets usable settings either way.
 */
#include "screens/AppSettings.h"

#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

using Json = nlohmann::json;

// Plain ranges keep the answer independent of the locale, and bytes outside ASCII are refused.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads `key` into `value` when it is a string that `valid` accepts; any other present value is
// logged and leaves the built-in value in place.
void ReadString(const Json& root, const char* key, bool (*valid)(std::string_view),
                std::string& value) {
    const auto found = root.find(key);
    if (found == root.end()) {
        Logger::e({"App settings:", key, "is missing - using the built-in value", value});
        return;
    }
    // The type test must come first: get<std::string>() throws on a value that is not a string.
    if (!found->is_string() || !valid(found->get<std::string>())) {
        Logger::e({"App settings:", key, "is not valid:", found->dump(),
                   "- using the built-in value", value});
        return;
    }
    value = found->get<std::string>();
}

}  // namespace

bool AppSettings::IsValidPackageIdentifier(std::string_view identifier) {
    int segments = 0;
    size_t start = 0;
    // The <= lets the loop see the empty segment after a trailing dot. For "a.b." the last start
    // is 4, equal to the size, so the segment is empty and the identifier is refused; with < it
    // would pass with two segments. "com.tessel.game" starts segments at 0, 4 and 11 and counts
    // three.
    while (start <= identifier.size()) {
        const size_t dot = identifier.find('.', start);
        const std::string_view segment =
            identifier.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (segment.empty() || !IsAsciiLetter(segment.front()))
            return false;
        for (char c : segment) {
            if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_')
                return false;
        }
        ++segments;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return segments >= 2;
}

// The scheme must be in lower case, as the prefixes are compared exactly.
bool AppSettings::IsValidWebAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("http://"))
        rest = address.substr(7);
    else
        return false;
    const size_t hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty())
        return false;
    // Covers the whole address, path and query included. The casts matter because the character
    // tests are undefined for negative char values.
    for (char c : address) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0 ||
            std::iscntrl(static_cast<unsigned char>(c)) != 0)
            return false;
    }
    return true;
}

std::optional<AppSettings> AppSettings::FromJson(std::string_view text, std::string* error) {
    const std::optional<nlohmann::json> document = Engine::ParseJsonObject(text, error);
    if (!document)
        return std::nullopt;
    const nlohmann::json& root = *document;
    // Starting from the defaults is what lets ReadString simply return on a missing or bad entry.
    AppSettings settings = Defaults();
    ReadString(root, "packageIdentifier", &IsValidPackageIdentifier, settings.packageIdentifier);
    ReadString(root, "privacyPolicyUrl", &IsValidWebAddress, settings.privacyPolicyUrl);
    return settings;
}

AppSettings AppSettings::LoadFromResources() {
    // This text is logged only when no file could be read; a failed parse puts its own message
    // here.
    std::string error = "file missing";
    if (const std::optional<std::string> text = Engine::Resources::ReadFile(RESOURCE_PATH)) {
        if (std::optional<AppSettings> settings = FromJson(*text, &error))
            return *settings;
    }
    Logger::e(
        {"App settings: cannot load", RESOURCE_PATH, "-", error, "- using the built-in settings"});
    return Defaults();
}

}  // namespace Tessel
