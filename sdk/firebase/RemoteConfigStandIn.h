#pragma once
// Desktop stand-in for Firebase Remote Config. Its server is a RemoteConfigServer document: one
// set by a test, or a file (the app uses "remote_config.json" in the data folder, or the file
// given with --remote-config). Without either it is a server that defines no keys.
//
// Threads. A fetch really runs off the main thread: a worker reads and checks the server
// document and builds the answer, and hands it to the world's MainThreadDispatcher, promised for
// `Latency()` seconds of real clock time after the fetch began. The answer is applied (Info, the
// fetched values) and the game's callback is called on the main thread at that frame's drain, so
// a fixed-step run gets it in the same frame on every machine. The worker touches nothing but
// its own copies and the dispatcher; everything else here is main-thread only. With no world
// running the fetch is answered inside the call.
//
// The stand-in keeps no cache: every fetch asks its server (the expiration asked for is kept for
// tests). A server document that cannot be read or is malformed makes the fetch fail with an
// error; the reason goes to the problem sink (the app logs it as a warning).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/WorkerThread.h"
#include "sdk/firebase/RemoteConfig.h"
#include "sdk/firebase/RemoteConfigServer.h"

namespace Sdk {

class RemoteConfigStandIn : public RemoteConfig {
public:
    static constexpr double kDefaultLatencySeconds = 0.5;
    static constexpr double kMaxLatencySeconds = 60.0;

    using ProblemSink = std::function<void(const std::string& message)>;

    RemoteConfigStandIn();
    // Waits for a fetch still on its worker; an answer not yet delivered is dropped.
    ~RemoteConfigStandIn() override;
    RemoteConfigStandIn(const RemoteConfigStandIn&) = delete;
    RemoteConfigStandIn& operator=(const RemoteConfigStandIn&) = delete;

    // The process-wide stand-in that RemoteConfig::Get() falls back to.
    static RemoteConfigStandIn& Shared();
    // The stand-in when it is the binding in use, else null (a real binding is installed).
    static RemoteConfigStandIn* InUse();

    void FetchAsync(std::chrono::seconds cacheExpiration, FetchCallback callback) override;
    ConfigInfo Info() const override;
    bool Activate() override;
    std::string GetString(std::string_view key) const override;

    // --- the server, set by the app and by tests ------------------------------------------------
    // Each later fetch reads `path` on its worker; a missing file is a server with no keys.
    void SetServerFile(std::string path);
    // Each later fetch answers from `server`.
    void SetServer(RemoteConfigServer server);
    // A server that defines no keys and answers every fetch.
    void ResetServer();
    // Seconds of real clock time from a fetch to its answer, 0 to kMaxLatencySeconds.
    void SetLatency(double seconds);
    double Latency() const { return m_Latency; }
    // Where a bad server document is reported; empty drops the reports.
    void SetProblemSink(ProblemSink sink);
    // Forgets fetched and active values, the last fetch's info and the counters (a fresh
    // install); the server and latency stay.
    void Reset();

    int FetchCount() const { return m_FetchCount; }
    std::chrono::seconds LastCacheExpiration() const { return m_LastCacheExpiration; }

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    using ServerSource = std::variant<std::monostate, std::string, RemoteConfigServer>;
    struct State;
    struct Answer;

    static Answer Serve(const ServerSource& source, Engine::LocalTime finishedAt);
    static void Apply(State& state, Answer answer, const FetchCallback& callback);
    void JoinWorker();

    std::shared_ptr<State> m_State;
    ServerSource m_Source;
    double m_Latency = kDefaultLatencySeconds;
    int m_FetchCount = 0;
    std::chrono::seconds m_LastCacheExpiration{0};
    Engine::WorkerThread m_Worker;
};

}  // namespace Sdk
