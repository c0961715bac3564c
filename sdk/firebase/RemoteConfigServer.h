#pragma once
// What the desktop stand-in of Remote Config plays as the server: the values it defines and how
// the next fetch goes. A designer or a test hands it to the game as a JSON document (a file in
// the data folder, or the file given on the command line):
//
//   {
//     "values": {                                   every value the server defines
//       "notification_times": {"times": [...]},     an object or array is sent as compact JSON
//       "ads_banner_android": "ca-app-pub-..."      text is sent as it is; numbers and booleans
//     },                                            as their JSON text
//     "fetch": "success",        success | error | throttled | pending | canceled
//     "throttle_seconds": 3600   with "throttled": how long the server refuses fetches
//   }
//
// Every key is optional: an empty object is a server that defines no keys and answers every
// fetch. A top-level key other than these three (a misspelt "valuse") is a warning, so a typo
// is never silently a server that defines nothing. How long the answer takes is a setting of the
// stand-in, not of the document.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk {

struct RemoteConfigServer {
    enum class Outcome { Success, Error, Throttled, Pending, Canceled };

    static constexpr const char* kFileName = "remote_config.json";
    // A larger document is refused (the fetch fails), as a server would refuse to send it.
    static constexpr size_t kMaxDocumentBytes = 1 << 20;
    static constexpr double kMaxThrottleSeconds = 7 * 24 * 3600.0;

    std::map<std::string, std::string, std::less<>> values;
    Outcome fetch = Outcome::Success;
    double throttleSeconds = 3600.0;

    bool operator==(const RemoteConfigServer&) const = default;

    // Reads a document. Nullopt, with the reason in `error`, when it is not a JSON object, is
    // too large, or an entry has the wrong kind: a server a designer got wrong should fail
    // loudly, not answer half of what was meant. Unknown top-level keys add one sentence each
    // to `warnings` (if given) and are otherwise ignored.
    static std::optional<RemoteConfigServer> FromJson(std::string_view text, std::string& error,
                                                      std::vector<std::string>* warnings = nullptr);
};

// "success", "error", "throttled", "pending", "canceled".
const char* OutcomeName(RemoteConfigServer::Outcome outcome);

}  // namespace Sdk
