#include "sdk/playservices/PlayServices.h"

namespace Sdk {

namespace {
PlayServices* s_Installed = nullptr;
}  // namespace

PlayServices& PlayServices::Get() {
    static PlayServicesStandIn standIn;
    return s_Installed != nullptr ? *s_Installed : standIn;
}

void PlayServices::Install(PlayServices* binding) {
    s_Installed = binding;
}

}  // namespace Sdk
