#pragma once
// How the simulated ad service answers, from the designer file "data/ads.json": per network and
// ad kind, the chance that a load fills and how many real seconds the answer takes (drawn
// uniformly between two bounds), the failure a network reports for an empty load, the address a
// click on its ads opens, and how long a test ad holds the player before it can be closed.
//
// Three layers, later ones winning entry by entry: the resource file, then a file of the same
// form named "ads.json" in the data folder, then the `--ad-fill` option. A bad entry keeps the
// value it had and adds one message to `errors`, so a typo never takes the ads away.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdTypes.h"

namespace Sdk {

// Without its designer data the service fills nothing: every load fails at once.
struct AdFillRule {
    static constexpr double kMaxSeconds = 600.0;

    double fillChance = 0.0;  // 0..1
    double minSeconds = 0.0;  // real seconds until the answer
    double maxSeconds = 0.0;
    bool answers = true;  // false: the load never answers (a network that hangs)

    bool operator==(const AdFillRule&) const = default;
};

struct AdNetworkRules {
    std::array<AdFillRule, 3> kinds;  // by AdKind
    std::string failureMessage = "No fill";
    int failureCode = 3;
    std::string clickUrl;

    const AdFillRule& Rule(AdKind kind) const { return kinds[static_cast<size_t>(kind)]; }
    AdFillRule& Rule(AdKind kind) { return kinds[static_cast<size_t>(kind)]; }
    bool operator==(const AdNetworkRules&) const = default;
};

struct AdServiceSettings {
    static constexpr const char* RESOURCE_PATH = "data/ads.json";
    static constexpr const char* kDataFolderFileName = "ads.json";

    std::array<AdNetworkRules, 4> networks;  // by AdNetwork
    // Seconds before a test interstitial shows its close button.
    double interstitialCloseSeconds = 3.0;
    // Length of a test rewarded video; closing it earlier skips the reward.
    double rewardedVideoSeconds = 6.0;
    // Seconds before a rewarded video can be skipped.
    double rewardedSkipSeconds = 2.0;

    const AdNetworkRules& Network(AdNetwork network) const {
        return networks[static_cast<size_t>(network)];
    }
    AdNetworkRules& Network(AdNetwork network) { return networks[static_cast<size_t>(network)]; }
    bool operator==(const AdServiceSettings&) const = default;

    // Applies the entries of a settings document onto `settings`. False (nothing applied) when
    // the text is not a JSON object. `origin` names the document in messages.
    static bool ApplyJson(std::string_view text, std::string_view origin,
                          AdServiceSettings& settings, std::vector<std::string>& errors);
    // Applies one `--ad-fill` value: comma-separated `WHO=HOW`, where WHO is a network
    // ("admob"), a network and kind ("unity.interstitial") or "all", and HOW is "fail" (fails at
    // once), "never" (never answers) or a number of seconds (fills after exactly that long). False
    // with `error` set when the value cannot be read; nothing is applied then.
    static bool ApplyFillOption(std::string_view option, AdServiceSettings& settings,
                                std::string& error);
    // The resource file, then the data folder's file when there is one.
    static AdServiceSettings Load(std::vector<std::string>& errors);
};

}  // namespace Sdk
