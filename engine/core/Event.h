#pragma once
// A multicast event: any number of handlers, called in the order they were added. `Add` returns
// an id that `Remove` takes, so a handler can take itself off, even while the event is being
// raised: a raise calls the handlers present when it began, skipping any removed meanwhile.
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint32_t;  // 0 is never a handler's id

    Id Add(Handler handler) {
        const Id id = m_NextId++;
        m_Handlers.push_back({id, std::move(handler)});
        return id;
    }
    // Removes one handler; an unknown id (already removed, or 0) is ignored.
    void Remove(Id id) {
        const auto found = std::find_if(m_Handlers.begin(), m_Handlers.end(),
                                        [id](const Entry& entry) { return entry.id == id; });
        if (found != m_Handlers.end())
            m_Handlers.erase(found);
    }
    void Clear() { m_Handlers.clear(); }
    size_t Count() const { return m_Handlers.size(); }
    bool Contains(Id id) const {
        return std::any_of(m_Handlers.begin(), m_Handlers.end(),
                           [id](const Entry& entry) { return entry.id == id; });
    }

    void Raise(Args... args) {
        if (m_Handlers.empty())
            return;
        // A copy, so handlers may add or remove handlers while it runs.
        const std::vector<Entry> handlers = m_Handlers;
        for (const Entry& entry : handlers) {
            if (Contains(entry.id) && entry.handler)
                entry.handler(args...);
        }
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> m_Handlers;
    Id m_NextId = 1;
};

}  // namespace Engine
