/*
 * Holds the data folder in one function-local static that the setter and the path builder share,
 * and reads time from the running world's clock.
 */
#include "sdk/SdkSettings.h"

#include <utility>

#include "engine/core/World.h"

namespace Sdk {

namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}
}  // namespace

void SetDataFolder(std::string path) {
    Folder() = std::move(path);
}

const std::string& DataFolder() {
    return Folder();
}

std::string DataFilePath(std::string_view fileName) {
    const std::string& folder = Folder();
    if (folder.empty())
        return {};
    std::string path = folder;
    // back() needs the empty check above. Both "out" and "out/" give "out/log.txt".
    if (path.back() != '/')
        path += '/';
    path += fileName;
    return path;
}

double SecondsSinceStart() {
    Engine::World* world = Engine::World::Current();
    return world != nullptr ? world->GetClock().RealTime() : 0.0;
}

}  // namespace Sdk
