#include "sdk/firebase/FirebaseAnalytics.h"

namespace Sdk {

namespace {
FirebaseAnalytics* s_Installed = nullptr;
}  // namespace

FirebaseAnalytics& FirebaseAnalytics::Get() {
    if (s_Installed != nullptr)
        return *s_Installed;
    static FirebaseAnalyticsStandIn standIn;
    return standIn;
}

void FirebaseAnalytics::Install(FirebaseAnalytics* binding) {
    s_Installed = binding;
}

}  // namespace Sdk
