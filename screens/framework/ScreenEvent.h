#pragma once
// An event carrying a screen: listeners run in the order they were added.

#include <functional>
#include <vector>

namespace ScreenMgr {

class BaseScreen;

class ScreenEvent {
public:
    using Listener = std::function<void(BaseScreen*)>;

    void AddListener(Listener listener) { m_Listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_Listeners.clear(); }
    // On a copy: a listener may add or remove listeners.
    void Invoke(BaseScreen* screen) const {
        const std::vector<Listener> listeners = m_Listeners;
        for (const Listener& listener : listeners)
            listener(screen);
    }

private:
    std::vector<Listener> m_Listeners;
};

}  // namespace ScreenMgr
