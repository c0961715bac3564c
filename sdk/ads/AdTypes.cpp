/*
 * Turns ad networks and kinds into key and title text by indexing fixed tables with the enum's
 * number, and turns keys back by walking the enum values and comparing against the same key
 * tables.
 */
#include "sdk/ads/AdTypes.h"

namespace Sdk {

namespace {
// Entries stand in the enum's numeric order: AudienceNetwork is 2 and so reads "facebook".
// Reordering one side alone would swap names without a compile error.
constexpr std::array<std::string_view, 4> kNetworkKeys = {"admob", "unity", "facebook", "iron"};
constexpr std::array<std::string_view, 4> kNetworkTitles = {"AdMob", "Unity Ads",
                                                            "Audience Network", "ironSource"};
constexpr std::array<std::string_view, 3> kKindKeys = {"banner", "interstitial", "rewardedVideo"};
constexpr std::array<std::string_view, 3> kKindTitles = {"Banner", "Interstitial",
                                                         "Rewarded video"};
}  // namespace

std::string_view AdNetworkKey(AdNetwork network) {
    return kNetworkKeys[static_cast<size_t>(network)];
}

std::string_view AdNetworkTitle(AdNetwork network) {
    return kNetworkTitles[static_cast<size_t>(network)];
}

std::string_view AdKindKey(AdKind kind) {
    return kKindKeys[static_cast<size_t>(kind)];
}

std::string_view AdKindTitle(AdKind kind) {
    return kKindTitles[static_cast<size_t>(kind)];
}

// The match is exact and case-sensitive: "iron" gives IronSource, while "Iron" or an empty key
// gives nullopt.
std::optional<AdNetwork> AdNetworkFromKey(std::string_view key) {
    for (AdNetwork network : kAdNetworks) {
        if (AdNetworkKey(network) == key)
            return network;
    }
    return std::nullopt;
}

std::optional<AdKind> AdKindFromKey(std::string_view key) {
    for (AdKind kind : kAdKinds) {
        if (AdKindKey(kind) == key)
            return kind;
    }
    return std::nullopt;
}

}  // namespace Sdk
