#pragma once
// The Facebook SDK as the game uses it: initialisation, the app-activation event and bare app
// events (no value to sum, no parameters). The game reaches the binding through
// FacebookSdk::Get(); a real binding is installed where the app is put together, and until then
// the desktop stand-in records what would have been sent.

#include <functional>
#include <string_view>

#include "engine/routine/Routine.h"
#include "sdk/EventRecorder.h"

namespace Sdk {

class FacebookSdk {
public:
    using InitCallback = std::function<void()>;

    virtual ~FacebookSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Starts initialisation; `onInitComplete` (may be empty) is called once when it is done, on
    // the main thread, in a later frame.
    virtual void Init(InitCallback onInitComplete) = 0;
    // Reports that the app was opened or brought back. Only meaningful once initialised.
    virtual void ActivateApp() = 0;
    // Sends one app event by name.
    virtual void LogAppEvent(std::string_view name) = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static FacebookSdk& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(FacebookSdk* binding);
};

// Desktop stand-in. Init completes in the next frame of the running world (at once when no world
// runs). App events are recorded (EventRecorder) in "facebook_app_events.jsonl"; activations are
// counted. Like the real SDK it drops app events and activations sent before initialisation.
class FacebookSdkStandIn : public FacebookSdk {
public:
    static constexpr const char* kFileName = "facebook_app_events.jsonl";

    FacebookSdkStandIn() : m_Recorder(kFileName) {}
    ~FacebookSdkStandIn() override;

    bool IsInitialized() const override { return m_Initialized; }
    void Init(InitCallback onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name) override;

    // Test and tool hook: marks the SDK initialised (or not) at once.
    void SetInitialized(bool initialized) { m_Initialized = initialized; }
    int ActivationCount() const { return m_ActivationCount; }
    const EventRecorder& Recorder() const { return m_Recorder; }
    EventRecorder& Recorder() { return m_Recorder; }

private:
    static Engine::Routine DoCompleteInitNextFrame(FacebookSdkStandIn* sdk,
                                                   InitCallback onInitComplete);
    void CompleteInit(InitCallback& onInitComplete);

    EventRecorder m_Recorder;
    int m_ActivationCount = 0;
    bool m_Initialized = false;
};

}  // namespace Sdk
