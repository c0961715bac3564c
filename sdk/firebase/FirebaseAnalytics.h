#pragma once
// The analytics service as the game uses it: a bare event name, no parameters. The game reaches
// the binding through FirebaseAnalytics::Get(); a real binding is installed where the app is put
// together, and until then the desktop stand-in records what would have been sent.

#include <string_view>

#include "sdk/EventRecorder.h"

namespace Sdk {

class FirebaseAnalytics {
public:
    virtual ~FirebaseAnalytics() = default;
    // Sends one event. Main thread.
    virtual void LogEvent(std::string_view name) = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static FirebaseAnalytics& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(FirebaseAnalytics* binding);
};

// Desktop stand-in: records every event (EventRecorder) in "firebase_analytics.jsonl".
class FirebaseAnalyticsStandIn : public FirebaseAnalytics {
public:
    static constexpr const char* kFileName = "firebase_analytics.jsonl";

    FirebaseAnalyticsStandIn() : m_Recorder(kFileName) {}
    void LogEvent(std::string_view name) override { m_Recorder.Record(name); }
    const EventRecorder& Recorder() const { return m_Recorder; }
    EventRecorder& Recorder() { return m_Recorder; }

private:
    EventRecorder m_Recorder;
};

}  // namespace Sdk
