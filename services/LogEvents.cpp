#include "services/LogEvents.h"

#include <string>
#include <vector>

#include "game/GameManager.h"
#include "sdk/facebook/FacebookSdk.h"
#include "sdk/firebase/FirebaseAnalytics.h"

namespace Tessel {

namespace {

bool GameManagerReportsFirebaseReady() {
    // Asking only when one is registered: an analytics call must never create a game manager.
    if (!GameManager::s_InstanceExists())
        return false;
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->firebaseInitialized();
}

LogEvents::ReadyCheck s_FirebaseReady = &GameManagerReportsFirebaseReady;

// One analytics service as Log sees it: ready or not, and what it holds from before it was.
struct Service {
    bool (*isReady)();
    void (*send)(std::string_view name);
    bool wasReady = false;
    std::vector<std::string> early;

    // Sends `name` now, holds it, or drops it; the held ones go first once ready.
    void Offer(std::string_view name) {
        if (isReady()) {
            Flush();
            send(name);
        } else if (!wasReady && early.size() < LogEvents::kMaxEarlyEvents) {
            early.emplace_back(name);
        }
    }
    void Flush() {
        if (!isReady())
            return;
        wasReady = true;
        std::vector<std::string> held;
        held.swap(early);
        for (const std::string& name : held)
            send(name);
    }
};

Service& Firebase() {
    static Service service{
        [] { return s_FirebaseReady(); },
        [](std::string_view name) { Sdk::FirebaseAnalytics::Get().LogEvent(name); },
        false,
        {}};
    return service;
}

Service& Facebook() {
    static Service service{[] { return Sdk::FacebookSdk::Get().IsInitialized(); },
                           [](std::string_view name) { Sdk::FacebookSdk::Get().LogAppEvent(name); },
                           false,
                           {}};
    return service;
}

}  // namespace

void LogEvents::SetFirebaseReadyCheck(ReadyCheck check) {
    s_FirebaseReady = check != nullptr ? check : &GameManagerReportsFirebaseReady;
}

bool LogEvents::IsFirebaseReady() {
    return s_FirebaseReady();
}

void LogEvents::Log(std::string_view eventName) {
    Firebase().Offer(eventName);
    Facebook().Offer(eventName);
}

void LogEvents::FlushEarlyEvents() {
    Firebase().Flush();
    Facebook().Flush();
}

void LogEvents::ResetEarlyEvents() {
    for (Service* service : {&Firebase(), &Facebook()}) {
        service->wasReady = false;
        service->early.clear();
    }
}

}  // namespace Tessel
