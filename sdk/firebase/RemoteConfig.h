#pragma once
// Firebase Remote Config as the game uses it: fetch the app's values from the server, see how the
// last fetch went, activate what was fetched, read a value as text. The game reaches the binding
// through RemoteConfig::Get(); until a real binding is installed the desktop stand-in
// (RemoteConfigStandIn.h) plays the server.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/LocalClock.h"

namespace Sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// "Success", "Failure", "Pending"; "Invalid", "Throttled", "Error".
const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

// What the service knows about the last fetch that finished.
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // no fetch has finished yet
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    Engine::LocalTime fetchTime{};         // when the last fetch finished
    Engine::LocalTime throttledEndTime{};  // with Throttled: when the server takes fetches again
    bool operator==(const ConfigInfo&) const = default;
};

// How an asynchronous fetch ended, as its task reports it. A finished task is completed whatever
// its end, as the platform's tasks are; cancelled and faulted say which end it was.
class FetchTask {
public:
    enum class Status { Canceled, Faulted, RanToCompletion };
    explicit FetchTask(Status status) : m_Status(status) {}
    bool IsCanceled() const { return m_Status == Status::Canceled; }
    bool IsFaulted() const { return m_Status == Status::Faulted; }
    bool IsCompleted() const { return true; }
    Status status() const { return m_Status; }

private:
    Status m_Status;
};

class RemoteConfig {
public:
    using FetchCallback = std::function<void(const FetchTask&)>;

    virtual ~RemoteConfig() = default;
    // Asks the server for the app's values, reusing cached ones younger than `cacheExpiration`
    // (zero: always ask). The fetch runs off the main thread; `callback` is called once, on the
    // main thread, in a later frame, after Info() has taken the fetch's outcome.
    virtual void FetchAsync(std::chrono::seconds cacheExpiration, FetchCallback callback) = 0;
    // The last finished fetch. Main thread.
    virtual ConfigInfo Info() const = 0;
    // Makes the values of the last successful fetch the ones GetString reads; false when there
    // was nothing new to activate. Main thread.
    virtual bool Activate() = 0;
    // The active value of `key` as text; the empty string for a key the server does not define.
    // Main thread.
    virtual std::string GetString(std::string_view key) const = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static RemoteConfig& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(RemoteConfig* binding);
};

}  // namespace Sdk
