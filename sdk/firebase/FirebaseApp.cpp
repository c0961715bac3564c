#include "sdk/firebase/FirebaseApp.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/routine/Waits.h"

namespace Sdk {

namespace {
FirebaseApp* s_Installed = nullptr;
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enum, since each named status returns above.
    return "UnavailableOther";
}

FirebaseApp& FirebaseApp::Get() {
    if (s_Installed != nullptr)
        return *s_Installed;
    static FirebaseAppStandIn standIn;
    return standIn;
}

void FirebaseApp::Install(FirebaseApp* binding) {
    s_Installed = binding;
}

FirebaseAppStandIn::~FirebaseAppStandIn() {
    // A pending answer must not reach a caller after the stand-in that promised it is gone.
    if (Engine::World* world = Engine::World::Current())
        world->GetScheduler().StopAllOwnedBy(this);
}

void FirebaseAppStandIn::CheckAndFixDependenciesAsync(DependencyCallback callback) {
    // Counted before the empty callback is turned away, so a check without one still shows in
    // CheckCount.
    ++m_CheckCount;
    if (!callback)
        return;
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) {
        callback(m_Answer);
        return;
    }
    // The status is copied here, so a SetAnswer made before the next frame changes later checks,
    // not this one.
    world->GetScheduler().Start(DoAnswerNextFrame(std::move(callback), m_Answer), this);
}

Engine::Routine FirebaseAppStandIn::DoAnswerNextFrame(DependencyCallback callback,
                                                      DependencyStatus status) {
    co_await Engine::NextFrame{};
    callback(status);
}

}  // namespace Sdk
