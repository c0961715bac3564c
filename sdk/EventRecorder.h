#pragma once
// What an analytics stand-in would have sent: every event is kept in memory and, once a data
// folder is set (SdkSettings.h), appended as one compact JSON line {"time":<s>,"name":"..."} to a
// file there. Each line reaches the operating system as soon as it is recorded, so a killed
// process keeps every event recorded before it. Main thread only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/crashlog/LineFile.h"

namespace Sdk {

struct RecordedEvent {
    double time = 0.0;  // seconds since the start (SecondsSinceStart)
    std::string name;
    bool operator==(const RecordedEvent&) const = default;
};

class EventRecorder {
public:
    // Only the newest events are kept in memory, so a long session cannot grow without bound.
    static constexpr std::size_t kMaxEventsInMemory = 1024;
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;

    // `fileName` is the file's name inside the data folder.
    explicit EventRecorder(std::string fileName);

    // Records the event at the current time. When the data folder changed since the last event
    // the file in the new folder is used from now on.
    void Record(std::string_view name);

    const std::vector<RecordedEvent>& Events() const { return m_Events; }
    void ClearEvents() { m_Events.clear(); }
    // The names of the events kept so far, oldest first, and clears them.
    std::vector<std::string> TakeNames();
    const std::string& FileName() const { return m_FileName; }

    // The line written for one event.
    static std::string FormatLine(const RecordedEvent& event);

private:
    void WriteLine(const RecordedEvent& event);

    std::string m_FileName;
    std::vector<RecordedEvent> m_Events;
    LineFile m_File;
};

}  // namespace Sdk
