#pragma once
// The start of every Firebase service: the dependency check. The game asks once at start-up and
// turns its Firebase-backed features (analytics, crash log, remote configuration) on only when
// the answer is Available. The answer always arrives later, on the main thread, never inside the
// asking call.

#include <functional>

#include "engine/routine/Routine.h"

namespace Sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ... as the game writes the status in its logs.
const char* DependencyStatusName(DependencyStatus status);

class FirebaseApp {
public:
    using DependencyCallback = std::function<void(DependencyStatus)>;

    virtual ~FirebaseApp() = default;
    // Checks (and where it can, fixes) what the services need, then calls `callback` once with
    // the outcome on the main thread, in a later frame.
    virtual void CheckAndFixDependenciesAsync(DependencyCallback callback) = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static FirebaseApp& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(FirebaseApp* binding);
};

// Desktop stand-in: answers in the next frame of the running world with a set status, Available
// unless told otherwise. With no world running it answers at once.
class FirebaseAppStandIn : public FirebaseApp {
public:
    ~FirebaseAppStandIn() override;

    void CheckAndFixDependenciesAsync(DependencyCallback callback) override;

    // The status the next checks answer with.
    void SetAnswer(DependencyStatus status) { m_Answer = status; }
    DependencyStatus Answer() const { return m_Answer; }
    int CheckCount() const { return m_CheckCount; }

private:
    static Engine::Routine DoAnswerNextFrame(DependencyCallback callback, DependencyStatus status);

    DependencyStatus m_Answer = DependencyStatus::Available;
    int m_CheckCount = 0;
};

}  // namespace Sdk
