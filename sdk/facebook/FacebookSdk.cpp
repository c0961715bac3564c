#include "sdk/facebook/FacebookSdk.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/routine/Waits.h"

namespace Sdk {

namespace {
FacebookSdk* s_Installed = nullptr;
}  // namespace

FacebookSdk& FacebookSdk::Get() {
    if (s_Installed != nullptr)
        return *s_Installed;
    static FacebookSdkStandIn standIn;
    return standIn;
}

void FacebookSdk::Install(FacebookSdk* binding) {
    s_Installed = binding;
}

FacebookSdkStandIn::~FacebookSdkStandIn() {
    // The pending completion points at this object.
    if (Engine::World* world = Engine::World::Current())
        world->GetScheduler().StopAllOwnedBy(this);
}

void FacebookSdkStandIn::Init(InitCallback onInitComplete) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) {
        CompleteInit(onInitComplete);
        return;
    }
    world->GetScheduler().Start(DoCompleteInitNextFrame(this, std::move(onInitComplete)), this);
}

void FacebookSdkStandIn::ActivateApp() {
    if (m_Initialized)
        ++m_ActivationCount;
}

void FacebookSdkStandIn::LogAppEvent(std::string_view name) {
    if (m_Initialized)
        m_Recorder.Record(name);
}

// The callback is taken by value so that the coroutine's frame keeps it alive across the wait.
Engine::Routine FacebookSdkStandIn::DoCompleteInitNextFrame(FacebookSdkStandIn* sdk,
                                                            InitCallback onInitComplete) {
    co_await Engine::NextFrame{};
    sdk->CompleteInit(onInitComplete);
}

void FacebookSdkStandIn::CompleteInit(InitCallback& onInitComplete) {
    // Set before the callback runs, so events and activations sent from inside it are not dropped.
    m_Initialized = true;
    if (onInitComplete)
        onInitComplete();
}

}  // namespace Sdk
