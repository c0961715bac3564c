#pragma once
// Settings of the app as a product: the package identifier (the store page is built from it) and
// the address of the privacy-policy page. Read from "data/app_settings.json":
//
//   {"packageIdentifier": "com.tessel.game", "privacyPolicyUrl": "https://tessel.invalid/privacy"}
//
// A file that is missing or not a JSON object is logged at error level and the built-in values
// are used; a single bad entry is logged at error level and takes its built-in value. Keys the
// loader does not know are left alone, so other services may keep their settings in the same
// file.

#include <optional>
#include <string>
#include <string_view>

namespace Tessel {

struct AppSettings {
    static constexpr const char* RESOURCE_PATH = "data/app_settings.json";
    // The store page of an app is this prefix followed by its package identifier.
    static constexpr const char* STORE_URL_PREFIX = "market://details?id=";

    std::string packageIdentifier = "com.tessel.game";
    std::string privacyPolicyUrl = "https://tessel.invalid/privacy";

    bool operator==(const AppSettings&) const = default;

    // "market://details?id=" followed by the package identifier.
    std::string StoreUrl() const { return STORE_URL_PREFIX + packageIdentifier; }

    // The built-in values (those of the shipped file).
    static AppSettings Defaults() { return {}; }
    // Parses a settings document. Nullopt (with `error` filled) when it is not a JSON object;
    // bad entries are logged and take their built-in value.
    static std::optional<AppSettings> FromJson(std::string_view text, std::string* error);
    // RESOURCE_PATH, or Defaults() (logged at error level) when that cannot be used.
    static AppSettings LoadFromResources();

    // Android's rule: two or more dot-separated segments, each a letter followed by letters,
    // digits or underscores.
    static bool IsValidPackageIdentifier(std::string_view identifier);
    // An absolute http or https address with a host and no spaces.
    static bool IsValidWebAddress(std::string_view address);
};

}  // namespace Tessel
