#include "services/LogEvents.h"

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

}  // namespace

void LogEvents::SetFirebaseReadyCheck(ReadyCheck check) {
    s_FirebaseReady = check != nullptr ? check : &GameManagerReportsFirebaseReady;
}

bool LogEvents::IsFirebaseReady() {
    return s_FirebaseReady();
}

void LogEvents::Log(std::string_view eventName) {
    if (IsFirebaseReady())
        Sdk::FirebaseAnalytics::Get().LogEvent(eventName);
    Sdk::FacebookSdk& facebook = Sdk::FacebookSdk::Get();
    if (facebook.IsInitialized())
        facebook.LogAppEvent(eventName);
}

}  // namespace Tessel
