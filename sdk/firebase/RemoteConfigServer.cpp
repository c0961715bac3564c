/*
 * Turns the text of a server document into a RemoteConfigServer, or into one error sentence.
 * FromJson checks the size first, then the JSON, then the three known keys in turn, and stops at
 * the first entry it cannot accept. The object is filled as the checks go and returned only after
 * the last one, so a caller never receives a partly read server. A key that is left out keeps the
 * default from the struct.
 */
#include "sdk/firebase/RemoteConfigServer.h"

#include <array>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/EchoText.h"
#include "engine/platform/JsonDocument.h"

namespace Sdk {

namespace {
using Outcome = RemoteConfigServer::Outcome;
// FromJson accepts a "fetch" name only if its outcome is listed here, so a new outcome needs an
// entry in this array as well as a case in OutcomeName.
constexpr std::array kOutcomes = {Outcome::Success, Outcome::Error, Outcome::Throttled,
                                  Outcome::Pending, Outcome::Canceled};
}  // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Success:
            return "success";
        case Outcome::Error:
            return "error";
        case Outcome::Throttled:
            return "throttled";
        case Outcome::Pending:
            return "pending";
        case Outcome::Canceled:
            return "canceled";
    }
    return "success";
}

std::optional<RemoteConfigServer> RemoteConfigServer::FromJson(std::string_view text,
                                                               std::string& error,
                                                               std::vector<std::string>* warnings) {
    // Checked before parsing, so an oversized text costs no parse. Exactly 1048576 bytes is still
    // accepted.
    if (text.size() > kMaxDocumentBytes) {
        error = fmt::format("the document is {} bytes, more than the {} a server sends",
                            text.size(), kMaxDocumentBytes);
        return std::nullopt;
    }
    std::optional<nlohmann::json> root = Engine::ParseJsonObject(text, &error);
    if (!root)
        return std::nullopt;
    RemoteConfigServer server;
    // Runs before the entries are checked, so a document refused further down still leaves its
    // warnings with the caller.
    for (const auto& [key, value] : root->items()) {
        if (key != "values" && key != "fetch" && key != "throttle_seconds" && warnings != nullptr)
            warnings->push_back(fmt::format(
                "remote config server: unknown key \"{}\" ignored (the keys are values, fetch "
                "and throttle_seconds)",
                Engine::EchoText(key)));
    }
    if (auto values = root->find("values"); values != root->end()) {
        if (!values->is_object()) {
            error = "\"values\" must be an object of key: value";
            return std::nullopt;
        }
        for (const auto& [key, value] : values->items()) {
            // Text is taken without its JSON quotes, which dump() would keep. Other kinds go
            // through dump(): 5 becomes "5", true becomes "true" and {"a": 1} becomes {"a":1}.
            if (value.is_string()) {
                server.values[key] = value.get<std::string>();
            } else if (value.is_null()) {
                error = fmt::format("\"values\".\"{}\" is null; leave the key out instead",
                                    Engine::EchoText(key));
                return std::nullopt;
            } else {
                server.values[key] = value.dump();
            }
        }
    }
    if (auto fetch = root->find("fetch"); fetch != root->end()) {
        // A value that is not text is dumped, matches none of the names and so ends in the same
        // error as a misspelt one.
        const std::string name = fetch->is_string() ? fetch->get<std::string>() : fetch->dump();
        bool known = false;
        for (Outcome outcome : kOutcomes) {
            if (name == OutcomeName(outcome)) {
                server.fetch = outcome;
                known = true;
            }
        }
        if (!known) {
            error =
                fmt::format("\"fetch\" is {}; use success, error, throttled, pending or canceled",
                            Engine::EchoText(name));
            return std::nullopt;
        }
    }
    if (auto throttle = root->find("throttle_seconds"); throttle != root->end()) {
        // The -1 stands for "not a number" and fails the range check below, so one error covers
        // both cases. Zero and 604800 themselves are accepted.
        const double seconds = throttle->is_number() ? throttle->get<double>() : -1.0;
        if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxThrottleSeconds) {
            error = fmt::format("\"throttle_seconds\" is {}; use seconds from 0 to {}",
                                Engine::EchoText(throttle->dump()), kMaxThrottleSeconds);
            return std::nullopt;
        }
        server.throttleSeconds = seconds;
    }
    return server;
}

}  // namespace Sdk
