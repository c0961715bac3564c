#pragma once
// The single entry through which the game records a usage event: a bare name, no parameters.
// Each event goes to every analytics service that is ready at that moment — Firebase Analytics
// once the game manager reports Firebase ready, the Facebook SDK once it is initialised.
//
// Events logged before a service has first become ready (the launch's "Open_app" is logged
// before either can be) are held, a bounded few, and handed to that service when it becomes
// ready, as the real SDKs queue what is logged before their initialisation. Once a service has
// been ready, an event logged while it is not is dropped for it, not queued. Main thread only.

#include <cstddef>
#include <string_view>

namespace Tessel {

class LogEvents {
public:
    LogEvents() = delete;

    // Events held per service before it first becomes ready; later ones are dropped.
    static constexpr size_t kMaxEarlyEvents = 8;

    static void Log(std::string_view eventName);
    // Hands the held events to each service that is ready now. Called when a service reports
    // ready (Firebase's dependency check, the Facebook SDK's initialisation); Log does the same.
    static void FlushEarlyEvents();
    // Forgets the held events and that any service was ready (a fresh launch, for tests).
    static void ResetEarlyEvents();

    // Where Log reads whether Firebase is ready. The default asks the game manager
    // (firebaseInitialized) and answers false when there is none; tests replace it. Null
    // restores the default.
    using ReadyCheck = bool (*)();
    static void SetFirebaseReadyCheck(ReadyCheck check);
    static bool IsFirebaseReady();
};

}  // namespace Tessel
