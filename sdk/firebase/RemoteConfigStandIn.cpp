/*
 * Plays the Remote Config server on the desktop. FetchAsync has Serve turn the chosen source into
 * an Answer, on a worker when a world is running, and Apply then writes that Answer into the State
 * on the main thread and calls back. Fetched values stay apart from the active ones until Activate
 * copies them over, and GetString reads the active ones alone. Serve works from its arguments
 * only, which is what lets it run off the main thread.
 */
#include "sdk/firebase/RemoteConfigStandIn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/platform/BoundedFile.h"

namespace Sdk {

// Main-thread state, shared with the answers in flight so that an answer arriving after the
// stand-in is gone finds nothing to write to.
struct RemoteConfigStandIn::State {
    ConfigInfo info;
    Values fetched;
    Values active;
    // Set by each successful fetch, even one that brings the same values again, and cleared by
    // Activate.
    bool hasUnactivated = false;
    ProblemSink problemSink;
};

// Built on the worker, applied on the main thread.
struct RemoteConfigStandIn::Answer {
    // What the task reports is kept apart from what Info() will say: a pending outcome runs to
    // completion while its info stays Pending.
    FetchTask::Status status = FetchTask::Status::RanToCompletion;
    bool updatesInfo = true;
    ConfigInfo info;
    Values values;
    std::string problem;
    std::vector<std::string> warnings;
};

namespace {
RemoteConfig* s_Installed = nullptr;
}  // namespace

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Pending";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "Invalid";
}

RemoteConfig& RemoteConfig::Get() {
    if (s_Installed != nullptr)
        return *s_Installed;
    return RemoteConfigStandIn::Shared();
}

void RemoteConfig::Install(RemoteConfig* binding) {
    s_Installed = binding;
}

RemoteConfigStandIn& RemoteConfigStandIn::Shared() {
    static RemoteConfigStandIn standIn;
    return standIn;
}

RemoteConfigStandIn* RemoteConfigStandIn::InUse() {
    return s_Installed == nullptr ? &Shared() : dynamic_cast<RemoteConfigStandIn*>(s_Installed);
}

RemoteConfigStandIn::RemoteConfigStandIn() : m_State(std::make_shared<State>()) {}

RemoteConfigStandIn::~RemoteConfigStandIn() {
    // The worker is finished before m_State is released. After that the weak reference held by an
    // undelivered answer no longer locks, and the answer does nothing.
    JoinWorker();
}

void RemoteConfigStandIn::JoinWorker() {
    m_Worker.Join();
}

void RemoteConfigStandIn::SetServerFile(std::string path) {
    // A fetch already started has its own copy of the source, so a change here or in the two
    // setters below reaches later fetches only.
    m_Source = std::move(path);
}

void RemoteConfigStandIn::SetServer(RemoteConfigServer server) {
    m_Source = std::move(server);
}

void RemoteConfigStandIn::ResetServer() {
    m_Source = std::monostate{};
}

void RemoteConfigStandIn::SetLatency(double seconds) {
    // NaN and the infinities become 0, since clamp would let NaN through. Finite values are
    // limited: -1 gives 0 and 90 gives 60.
    m_Latency = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kMaxLatencySeconds) : 0.0;
}

void RemoteConfigStandIn::SetProblemSink(ProblemSink sink) {
    m_State->problemSink = std::move(sink);
}

void RemoteConfigStandIn::Reset() {
    // The sink lives inside the State, so it is carried over by hand to survive the swap. The
    // callback of a fetch still in flight is dropped along with its answer.
    ProblemSink sink = std::move(m_State->problemSink);
    // Answers still in flight belong to the old state and are dropped with it.
    m_State = std::make_shared<State>();
    m_State->problemSink = std::move(sink);
    m_FetchCount = 0;
    m_LastCacheExpiration = std::chrono::seconds{0};
}

ConfigInfo RemoteConfigStandIn::Info() const {
    return m_State->info;
}

bool RemoteConfigStandIn::Activate() {
    if (!m_State->hasUnactivated)
        return false;
    // Copied, not moved, so the fetched set stays whole. A second call without a successful fetch
    // in between returns false and changes nothing.
    m_State->active = m_State->fetched;
    m_State->hasUnactivated = false;
    return true;
}

std::string RemoteConfigStandIn::GetString(std::string_view key) const {
    const auto found = m_State->active.find(key);
    return found == m_State->active.end() ? std::string() : found->second;
}

void RemoteConfigStandIn::FetchAsync(std::chrono::seconds cacheExpiration, FetchCallback callback) {
    ++m_FetchCount;
    m_LastCacheExpiration = cacheExpiration;
    Engine::World* world = Engine::World::Current();
    const Engine::LocalTime now =
        world != nullptr ? world->GetLocalClock().Now() : Engine::LocalClock::SystemNow();
    // The local clock counts whole seconds, as LocalClock does.
    const Engine::LocalTime finishedAt =
        now + std::chrono::seconds(static_cast<long long>(m_Latency + 1e-6));
    // Without a world there is no dispatcher to deliver through, so the file is read and the
    // callback runs before this call returns. The latency then only shifts the recorded times.
    if (world == nullptr) {
        Apply(*m_State, Serve(m_Source, finishedAt), callback);
        return;
    }

    JoinWorker();  // a fetch before this one has handed its answer over by now
    Engine::MainThreadDispatcher& dispatcher = world->Dispatcher();
    // The delivery time is fixed here, before the worker starts, so the speed of reading the
    // document does not move it. At real time 10.0 with a latency of 0.5 the answer is expected at
    // 10.5.
    const Engine::MainThreadDispatcher::Ticket ticket =
        dispatcher.Expect(world->GetClock().RealTime() + m_Latency);
    // Weak, so that an answer in flight does not keep the State alive after Reset or destruction.
    std::weak_ptr<State> state = m_State;
    m_Worker.Start([&dispatcher, ticket, source = m_Source, finishedAt, state = std::move(state),
                    callback = std::move(callback)]() mutable {
        Answer answer = Serve(source, finishedAt);
        dispatcher.Fulfil(ticket, [state = std::move(state), answer = std::move(answer),
                                   callback = std::move(callback)]() mutable {
            if (std::shared_ptr<State> live = state.lock())
                Apply(*live, std::move(answer), callback);
        });
    });
}

RemoteConfigStandIn::Answer RemoteConfigStandIn::Serve(const ServerSource& source,
                                                       Engine::LocalTime finishedAt) {
    Answer answer;
    answer.info.fetchTime = finishedAt;
    // Returns a copy of the answer as it stands, so warnings gathered before the document was
    // refused still reach the sink. The values stay empty.
    auto fail = [&](std::string problem) {
        answer.status = FetchTask::Status::Faulted;
        answer.info.lastFetchStatus = LastFetchStatus::Failure;
        answer.info.lastFetchFailureReason = FetchFailureReason::Error;
        answer.problem = std::move(problem);
        return answer;
    };

    // With no source set, neither branch below runs, and this default server gives a successful
    // fetch of no values.
    RemoteConfigServer server;
    if (const auto* given = std::get_if<RemoteConfigServer>(&source)) {
        server = *given;
    } else if (const auto* path = std::get_if<std::string>(&source)) {
        // No file is a server that defines nothing; one that is there must be a usable file.
        const Engine::FileText file =
            Engine::ReadBoundedFile(*path, RemoteConfigServer::kMaxDocumentBytes);
        if (file.status == Engine::FileText::Status::Refused)
            return fail(fmt::format("remote config server '{}' {}", *path, file.problem));
        if (file.ok()) {
            std::string error;
            std::optional<RemoteConfigServer> parsed =
                RemoteConfigServer::FromJson(file.text, error, &answer.warnings);
            if (!parsed)
                return fail(fmt::format("remote config server '{}': {}", *path, error));
            server = std::move(*parsed);
        }
    }

    using Outcome = RemoteConfigServer::Outcome;
    switch (server.fetch) {
        case Outcome::Success:
            answer.info.lastFetchStatus = LastFetchStatus::Success;
            answer.values = std::move(server.values);
            break;
        case Outcome::Error:
            answer.status = FetchTask::Status::Faulted;
            answer.info.lastFetchStatus = LastFetchStatus::Failure;
            answer.info.lastFetchFailureReason = FetchFailureReason::Error;
            break;
        case Outcome::Throttled:
            answer.status = FetchTask::Status::Faulted;
            answer.info.lastFetchStatus = LastFetchStatus::Failure;
            answer.info.lastFetchFailureReason = FetchFailureReason::Throttled;
            // Counted from the end of the fetch and rounded to whole seconds: 90.4 gives 90 and
            // 0.5 gives 1.
            answer.info.throttledEndTime =
                finishedAt +
                std::chrono::seconds(static_cast<long long>(std::round(server.throttleSeconds)));
            break;
        case Outcome::Pending:
            // The task status stays RanToCompletion and no values are passed on, so a caller has
            // to look at Info() to tell this from a success.
            answer.info.lastFetchStatus = LastFetchStatus::Pending;
            break;
        case Outcome::Canceled:
            // A cancelled fetch never finished: the last finished one stays what Info says.
            answer.status = FetchTask::Status::Canceled;
            answer.updatesInfo = false;
            break;
    }
    return answer;
}

// The order matters: info and values are stored first, then problems are reported, and the
// callback comes last so that it can call Info() and Activate() and meet this fetch's outcome.
void RemoteConfigStandIn::Apply(State& state, Answer answer, const FetchCallback& callback) {
    if (answer.updatesInfo)
        state.info = answer.info;
    // Any other outcome leaves the earlier fetched values alone, so a success not yet activated
    // can still be activated after a failed fetch.
    if (answer.info.lastFetchStatus == LastFetchStatus::Success && answer.updatesInfo) {
        state.fetched = std::move(answer.values);
        state.hasUnactivated = true;
    }
    if (state.problemSink) {
        for (const std::string& warning : answer.warnings)
            state.problemSink(warning);
        if (!answer.problem.empty())
            state.problemSink(answer.problem);
    }
    // An empty callback is allowed; calling an empty std::function would throw.
    if (callback)
        callback(FetchTask(answer.status));
}

}  // namespace Sdk
