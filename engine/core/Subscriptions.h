#pragma once
// The handlers one owner has added to events that others own, kept so that it can take them all
// off at once: when it detaches from a service, or before it goes. Nothing is removed by itself
// (an event may be gone by the time its subscriber is destroyed), so the owner calls RemoveAll
// while the events still live. Main thread only, as Event.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

    // Adds `handler` to `event` and keeps the way to take it off.
    template <class... Args>
    void Add(Event<Args...>& event, typename Event<Args...>::Handler handler) {
        const typename Event<Args...>::Id id = event.Add(std::move(handler));
        m_Removals.push_back([&event, id] { event.Remove(id); });
    }
    // Takes every handler added here off its event, in the order they were added.
    void RemoveAll() {
        const std::vector<std::function<void()>> removals = std::exchange(m_Removals, {});
        for (const std::function<void()>& remove : removals)
            remove();
    }
    bool Empty() const { return m_Removals.empty(); }

private:
    std::vector<std::function<void()>> m_Removals;
};

}  // namespace Engine
