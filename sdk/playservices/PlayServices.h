#pragma once
// Google Play services availability, as the game asks it: one query for a status code, 0 when
// the services are there and usable. On Android a real binding asks the availability API with the
// current activity; on the desktop the stand-in answers 0, so Play services count as available.
// The query may throw (a binding that cannot reach the platform); callers catch it.

#include <stdexcept>
#include <string>

namespace Sdk {

class PlayServices {
public:
    // The availability API's "success" code.
    static constexpr int kSuccess = 0;

    virtual ~PlayServices() = default;
    // The availability status code; throws std::runtime_error when the platform cannot be asked.
    virtual int IsGooglePlayServicesAvailable() = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static PlayServices& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(PlayServices* binding);
};

// Desktop stand-in: answers kSuccess, or what a test set.
class PlayServicesStandIn : public PlayServices {
public:
    int IsGooglePlayServicesAvailable() override {
        if (!m_Failure.empty())
            throw std::runtime_error(m_Failure);
        return m_Code;
    }
    void SetCode(int code) { m_Code = code; }
    // A non-empty message makes the query throw it.
    void SetFailure(std::string message) { m_Failure = std::move(message); }

private:
    int m_Code = kSuccess;
    std::string m_Failure;
};

}  // namespace Sdk
