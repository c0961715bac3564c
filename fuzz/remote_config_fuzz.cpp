// The desktop server document as the Remote Config stand-in reads it, then every value it serves
// (and the input itself, as one fetched value) through the check remote configuration runs
// before it stores a value: the same reader the value's user runs at the next launch.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "sdk/firebase/RemoteConfigServer.h"
#include "services/RemoteConfigure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    const std::string_view text = Fuzz::AsText(data, size);
    for (const RemoteConfigure::CopiedKey& key : RemoteConfigure::kCopiedKeys)
        (void)RemoteConfigure::CheckRemoteValue(key.remoteKey, text);
    std::string error;
    std::vector<std::string> warnings;
    const std::optional<Sdk::RemoteConfigServer> server =
        Sdk::RemoteConfigServer::FromJson(text, error, &warnings);
    if (!server)
        return 0;
    for (const auto& [name, value] : server->values) {
        for (const RemoteConfigure::CopiedKey& key : RemoteConfigure::kCopiedKeys) {
            if (name == key.remoteKey)
                (void)RemoteConfigure::CheckRemoteValue(key.remoteKey, value);
        }
    }
    return 0;
}
