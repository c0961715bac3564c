#pragma once
// The single entry through which the game records a usage event: a bare name, no parameters.
// Each event goes to every analytics service that is ready at that moment — Firebase Analytics
// once the game manager reports Firebase ready, the Facebook SDK once it is initialised. An event
// sent before a service is ready is dropped for that service, not queued. Keeps no state of its
// own; main thread only.

#include <string_view>

namespace Tessel {

class LogEvents {
public:
    LogEvents() = delete;

    static void Log(std::string_view eventName);

    // Where Log reads whether Firebase is ready. The default asks the game manager
    // (firebaseInitialized) and answers false when there is none; tests replace it. Null
    // restores the default.
    using ReadyCheck = bool (*)();
    static void SetFirebaseReadyCheck(ReadyCheck check);
    static bool IsFirebaseReady();
};

}  // namespace Tessel
