#pragma once
// The two settings texts of the ad manager and their records. The priority text names, per ad
// kind, the providers to try, highest priority first:
//   {"banner": ["admob", "iron"], "interstitial": [...], "rewardedVideo": [...]}
// The id text holds each provider's application key or game id and its unit or placement ids:
//   {"settings": [{"provider": "admob", "gameId": "", "bannerId": "...",
//                  "interstitialId": "...", "rewardedVideoId": "..."}, ...]}
// Member names are matched exactly; members the records do not declare are ignored. Remote
// configuration stores texts of the same two forms for the next launch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel {

struct AdSettingByProvider {
    std::string provider;
    std::string gameId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedVideoId;

    bool operator==(const AdSettingByProvider&) const = default;
};

struct AdSettings {
    std::vector<AdSettingByProvider> settings;

    // A copy of the first entry for `providerName` (exact match), else of the first entry, so a
    // provider without ids of its own borrows another's. An empty list gives an entry that
    // names the provider and holds no ids.
    AdSettingByProvider GetAdByProviderName(std::string_view providerName) const;
    bool operator==(const AdSettings&) const = default;
};

struct AdPrioritySettings {
    std::vector<std::string> banner;
    std::vector<std::string> interstitial;
    std::vector<std::string> rewardedVideo;

    bool operator==(const AdPrioritySettings&) const = default;
};

// Reading and writing the two texts. A text that is not a JSON object gives nullopt. A member
// that is missing or of the wrong form reads as empty, a list element that is not a string is
// skipped; each such problem adds one sentence to `problems` for the caller to log.
std::optional<AdPrioritySettings> ParseAdPrioritySettings(std::string_view text,
                                                          std::vector<std::string>& problems);
std::optional<AdSettings> ParseAdSettings(std::string_view text,
                                          std::vector<std::string>& problems);
std::string ToJson(const AdPrioritySettings& settings);
std::string ToJson(const AdSettings& settings);

}  // namespace Tessel
