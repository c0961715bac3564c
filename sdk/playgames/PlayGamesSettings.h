#pragma once
// The Play Games settings from "data/services.json": the game's leaderboard id, and how the
// desktop stand-in plays the service (the local player's name, whether sign-in succeeds and how
// long it takes, whether score reports succeed).
//
// A file that is missing or not a JSON object gives the built-in settings; a single bad entry
// keeps its built-in value. Either way one message per problem is handed back for the caller to
// log, so one typo never takes the leaderboard away.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk {

struct PlayGamesStandInSettings {
    static constexpr size_t kMaxPlayerNameBytes = 64;
    static constexpr double kMaxSignInDelaySeconds = 600.0;

    std::string playerName = "You";
    bool signInSucceeds = true;
    // Seconds of game time before the sign-in answers; 0 answers inside the call, as for a
    // player who is already signed in.
    double signInDelaySeconds = 0.0;
    bool reportSucceeds = true;

    bool operator==(const PlayGamesStandInSettings&) const = default;
};

struct PlayGamesSettings {
    static constexpr const char* RESOURCE_PATH = "data/services.json";
    static constexpr size_t kMaxLeaderboardIdBytes = 128;
    // Stands in until the publisher's id from the Play Console is written into the file.
    static constexpr const char* kBuiltInLeaderboardId = "CgkI_tessel_highscore";

    std::string leaderboardId = kBuiltInLeaderboardId;
    PlayGamesStandInSettings standIn;

    bool operator==(const PlayGamesSettings&) const = default;

    // Parses a settings document. Nullopt when it is not a JSON object; every bad entry keeps
    // its built-in value. Each problem is appended to `errors` as one sentence.
    static std::optional<PlayGamesSettings> FromJson(std::string_view text,
                                                     std::vector<std::string>& errors);
    // RESOURCE_PATH read through the resources, or the built-in settings when it cannot be used.
    static PlayGamesSettings LoadFromResources(std::vector<std::string>& errors);
};

}  // namespace Sdk
