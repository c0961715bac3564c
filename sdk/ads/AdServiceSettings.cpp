/*
 * Fills an AdServiceSettings from JSON text and from a compact option string, both describing how
 * each ad network's requests turn out. Load starts from the built-in values and lays the resource
 * file, then the data folder's own file, over them, so the later source wins field by field. In
 * JSON one bad entry costs only itself: it goes into the caller's error list and the field keeps
 * what it had. The option string is all or nothing, with one error text for the first item that
 * cannot be read.
 */
#include "sdk/ads/AdServiceSettings.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/EchoText.h"
#include "engine/core/ParseNumber.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "sdk/SdkSettings.h"

namespace Sdk {

namespace {

using Json = nlohmann::json;

// Only reports: the caller must leave the field alone for the message to be true. `path` is dotted
// from the network's key down, such as "admob.banner.fill".
void BadEntry(std::vector<std::string>& errors, std::string_view origin, std::string_view path,
              std::string_view why) {
    errors.push_back("Ad service settings (" + std::string(origin) + "): \"" + std::string(path) +
                     "\" " + std::string(why) + " - keeping the previous value");
}

// The type is checked first because get<double>() throws on a JSON value that is not a number.
// Both ends, 0 and kMaxSeconds, are accepted. The error texts spell the limit out as 600, so a
// change of kMaxSeconds has to reach them too.
bool IsSeconds(const Json& node) {
    return node.is_number() && std::isfinite(node.get<double>()) && node.get<double>() >= 0.0 &&
           node.get<double>() <= AdFillRule::kMaxSeconds;
}

// Changes just the fields the node names, each on its own: {"fill": 0.5} keeps the seconds and the
// answers flag of the earlier source, and a bad fill does not stop the other two from being read.
void ReadRule(const Json& node, std::string_view origin, const std::string& path, AdFillRule& rule,
              std::vector<std::string>& errors) {
    if (!node.is_object()) {
        BadEntry(errors, origin, path, "is not an object");
        return;
    }
    if (const auto fill = node.find("fill"); fill != node.end()) {
        if (fill->is_number() && fill->get<double>() >= 0.0 && fill->get<double>() <= 1.0)
            rule.fillChance = fill->get<double>();
        else
            BadEntry(errors, origin, path + ".fill", "is not a chance from 0 to 1");
    }
    if (const auto seconds = node.find("seconds"); seconds != node.end()) {
        // The order of the tests matters: type and length are settled before [0] and [1] are read,
        // and both are known to be numbers before they are compared. [2, 5] and [3, 3] pass; [5,
        // 2], [4] and a bare 4 are refused.
        const bool pair = seconds->is_array() && seconds->size() == 2 && IsSeconds((*seconds)[0]) &&
                          IsSeconds((*seconds)[1]) &&
                          (*seconds)[0].get<double>() <= (*seconds)[1].get<double>();
        // Both ends change together or not at all, so a new minimum is never paired with an old,
        // smaller maximum.
        if (pair) {
            rule.minSeconds = (*seconds)[0].get<double>();
            rule.maxSeconds = (*seconds)[1].get<double>();
        } else {
            BadEntry(errors, origin, path + ".seconds",
                     "is not [fewest, most] seconds from 0 to 600");
        }
    }
    if (const auto answers = node.find("answers"); answers != node.end()) {
        if (answers->is_boolean())
            rule.answers = answers->get<bool>();
        else
            BadEntry(errors, origin, path + ".answers", "is not true or false");
    }
}

// Looks keys up by name instead of walking the node, so a key it does not know passes without a
// message, and a kind that is left out keeps its rule.
void ReadNetwork(const Json& node, std::string_view origin, const std::string& key,
                 AdNetworkRules& rules, std::vector<std::string>& errors) {
    if (!node.is_object()) {
        BadEntry(errors, origin, key, "is not an object");
        return;
    }
    for (AdKind kind : kAdKinds) {
        const std::string kindKey(AdKindKey(kind));
        if (const auto rule = node.find(kindKey); rule != node.end())
            ReadRule(*rule, origin, key + "." + kindKey, rules.Rule(kind), errors);
    }
    if (const auto message = node.find("failureMessage"); message != node.end()) {
        if (message->is_string())
            rules.failureMessage = message->get<std::string>();
        else
            BadEntry(errors, origin, key + ".failureMessage", "is not a text");
    }
    if (const auto code = node.find("failureCode"); code != node.end()) {
        // A number written with a fraction part is refused even when it is whole: 3 passes, 3.0
        // does not.
        if (code->is_number_integer())
            rules.failureCode = code->get<int>();
        else
            BadEntry(errors, origin, key + ".failureCode", "is not a whole number");
    }
    if (const auto url = node.find("clickUrl"); url != node.end()) {
        if (url->is_string())
            rules.clickUrl = url->get<std::string>();
        else
            BadEntry(errors, origin, key + ".clickUrl", "is not a text");
    }
}

// A missing key is not an error; the value set so far stands.
void ReadSeconds(const Json& root, const char* key, std::string_view origin, double& value,
                 std::vector<std::string>& errors) {
    const auto found = root.find(key);
    if (found == root.end())
        return;
    if (IsSeconds(*found))
        value = found->get<double>();
    else
        BadEntry(errors, origin, key, "is not a number of seconds from 0 to 600");
}

// Strips spaces only, not tabs or line ends. The result is a view into the caller's text, empty
// when there was nothing but spaces.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Writes straight into `settings`, entry by entry. False means the text gave no JSON object and
// `settings` is untouched; true can still come with bad entries, which show only in `errors`.
bool AdServiceSettings::ApplyJson(std::string_view text, std::string_view origin,
                                  AdServiceSettings& settings, std::vector<std::string>& errors) {
    std::string why;
    const std::optional<Json> document = Engine::ParseJsonObject(text, &why);
    if (!document) {
        errors.push_back("Ad service settings (" + std::string(origin) + "): " + why +
                         " - not used");
        return false;
    }
    const Json& root = *document;
    if (const auto networks = root.find("networks"); networks != root.end()) {
        if (!networks->is_object()) {
            BadEntry(errors, origin, "networks", "is not an object");
        } else {
            for (const auto& [key, node] : networks->items()) {
                const std::optional<AdNetwork> network = AdNetworkFromKey(key);
                if (!network) {
                    errors.push_back("Ad service settings (" + std::string(origin) +
                                     "): unknown network \"" + key +
                                     "\" (admob, unity, facebook, iron) - ignored");
                    continue;
                }
                ReadNetwork(node, origin, key, settings.Network(*network), errors);
            }
        }
    }
    ReadSeconds(root, "interstitialCloseSeconds", origin, settings.interstitialCloseSeconds,
                errors);
    ReadSeconds(root, "rewardedVideoSeconds", origin, settings.rewardedVideoSeconds, errors);
    ReadSeconds(root, "rewardedSkipSeconds", origin, settings.rewardedSkipSeconds, errors);
    return true;
}

// Items apply from left to right, so a later one overrides an earlier one:
// "all=fail,unity.banner=2" makes every rule fail, then gives unity's banner a sure fill after 2
// seconds. The work is done on a copy, so a bad item anywhere leaves `settings` as it was.
bool AdServiceSettings::ApplyFillOption(std::string_view option, AdServiceSettings& settings,
                                        std::string& error) {
    AdServiceSettings changed = settings;
    size_t start = 0;
    while (start <= option.size()) {
        size_t end = option.find(',', start);
        if (end == std::string_view::npos)
            end = option.size();
        const std::string_view item = Trim(option.substr(start, end - start));
        start = end + 1;
        const size_t equals = item.find('=');
        // An empty item ends here too, so an empty option and a trailing comma ("unity=2,") are
        // both errors.
        if (equals == std::string_view::npos) {
            error = "'" + Engine::EchoText(item) +
                    "' is not WHO=HOW (for example admob=fail, unity=2, iron.banner=never)";
            return false;
        }
        const std::string_view who = Trim(item.substr(0, equals));
        const std::string_view how = Trim(item.substr(equals + 1));
        const size_t dot = who.find('.');
        const bool everyNetwork = who == "all";
        // For "all" the AdMob value is only a filler that gets past the test below; the loop over
        // the networks does not compare against it then.
        const std::optional<AdNetwork> network = everyNetwork
                                                     ? std::optional<AdNetwork>(AdNetwork::AdMob)
                                                     : AdNetworkFromKey(who.substr(0, dot));
        if (!network) {
            error = "unknown ad network '" + Engine::EchoText(who.substr(0, dot)) +
                    "' (admob, unity, facebook, iron, or all)";
            return false;
        }
        std::optional<AdKind> onlyKind;
        if (dot != std::string_view::npos) {
            onlyKind = AdKindFromKey(who.substr(dot + 1));
            if (!onlyKind) {
                error = "unknown ad kind '" + Engine::EchoText(who.substr(dot + 1)) +
                        "' (banner, interstitial, rewardedVideo)";
                return false;
            }
        }
        // "fail" and "never" both have a fill chance of 0 and differ only in the answers flag. A
        // number gives a sure fill with equal ends, so "unity=2" becomes {1.0, 2, 2, true} and the
        // wait has no spread.
        AdFillRule rule;
        if (how == "fail") {
            rule = {0.0, 0.0, 0.0, true};
        } else if (how == "never") {
            rule = {0.0, 0.0, 0.0, false};
        } else {
            // Text that is not a number turns into -1 and fails the range test. That test is
            // written as a negated >= so that NaN is refused as well.
            const double seconds = Engine::ParseNumber<double>(how).value_or(-1.0);
            if (!(seconds >= 0.0) || seconds > AdFillRule::kMaxSeconds) {
                error = "'" + Engine::EchoText(how) + "' for " + Engine::EchoText(who) +
                        " is not fail, never or a number of seconds from 0 to 600";
                return false;
            }
            rule = {1.0, seconds, seconds, true};
        }
        // The whole rule is replaced, unlike in JSON, where fields that are not named survive.
        for (AdNetwork each : kAdNetworks) {
            if (!everyNetwork && each != *network)
                continue;
            for (AdKind kind : kAdKinds) {
                if (!onlyKind || *onlyKind == kind)
                    changed.Network(each).Rule(kind) = rule;
            }
        }
        if (end == option.size())
            break;
    }
    // Reached only when every item was read, which is what makes the option all or nothing.
    settings = changed;
    return true;
}

// The order of the two reads sets the precedence. Neither failing stops the other, and the caller
// gets usable settings in any case, with the problems listed in `errors`.
AdServiceSettings AdServiceSettings::Load(std::vector<std::string>& errors) {
    AdServiceSettings settings;
    std::string problem;
    // ApplyJson's result can be ignored: a refused text has already added its message and changed
    // nothing.
    if (const std::optional<std::string> text =
            Engine::Resources::ReadFile(RESOURCE_PATH, &problem))
        ApplyJson(*text, RESOURCE_PATH, settings, errors);
    else
        errors.push_back(std::string("Ad service settings: cannot read ") + RESOURCE_PATH + " (" +
                         problem + ") - using the built-in settings");
    const std::string own = DataFilePath(kDataFolderFileName);
    // The path is empty until a data folder is set, so the folder has to be named before Load for
    // its file to count.
    if (!own.empty()) {
        // The data folder's own file is optional; one that is there but cannot be used is said.
        Engine::FileText file = Engine::ReadBoundedFile(own, Engine::Resources::kMaxFileBytes);
        if (file.ok())
            ApplyJson(file.text, own, settings, errors);
        else if (file.status == Engine::FileText::Status::Refused)
            errors.push_back(fmt::format("Ad service settings: {} {}; ignored", own, file.problem));
    }
    return settings;
}

}  // namespace Sdk
