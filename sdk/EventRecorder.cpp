#include "sdk/EventRecorder.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "sdk/SdkSettings.h"

namespace Sdk {

EventRecorder::EventRecorder(std::string fileName) : m_FileName(std::move(fileName)) {}

void EventRecorder::Record(std::string_view name) {
    RecordedEvent event{SecondsSinceStart(), std::string(name)};
    WriteLine(event);
    if (m_Events.size() >= kMaxEventsInMemory)
        m_Events.erase(m_Events.begin());
    m_Events.push_back(std::move(event));
}

std::string EventRecorder::FormatLine(const RecordedEvent& event) {
    // Ordered so that every line reads time first, as a publisher scans them.
    nlohmann::ordered_json line;
    line["time"] = event.time;
    line["name"] = event.name;
    // Replace bad UTF-8 rather than throw: an event name never stops the game.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void EventRecorder::WriteLine(const RecordedEvent& event) {
    const std::string path = DataFilePath(m_FileName);
    if (path.empty()) {
        m_File.Close();
        return;
    }
    if (!m_File.IsOpen() || m_File.Path() != path) {
        if (!m_File.Open(path, kMaxFileBytes))
            return;  // unwritable folder: the event stays in memory only
    }
    m_File.AppendLine(FormatLine(event));
}

std::vector<std::string> EventRecorder::TakeNames() {
    std::vector<std::string> names;
    names.reserve(m_Events.size());
    for (const RecordedEvent& event : m_Events)
        names.push_back(event.name);
    m_Events.clear();
    return names;
}

}  // namespace Sdk
