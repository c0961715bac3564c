/*
 * Turns a relative resource name into a path and reads the file there through ReadBoundedFile, so
 * the size and file-kind checks hold for both readers here. The two folders live in function-local
 * statics, which Path consults on each call: a changed folder affects only the paths made after
 * it.
 */
#include "engine/platform/Resources.h"

#include <filesystem>

#include "engine/platform/BoundedFile.h"

namespace Engine {

namespace {
std::string& RootStorage() {
    static std::string root = "resources";
    return root;
}
std::string& DataFolderStorage() {
    static std::string folder;
    return folder;
}
}  // namespace

void Resources::SetDataFolder(std::string folder) {
    DataFolderStorage() = std::move(folder);
}

void Resources::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

const std::string& Resources::Root() {
    return RootStorage();
}

std::string Resources::Path(std::string_view relative) {
    constexpr std::string_view DATA = "data/";
    const std::string& data = DataFolderStorage();
    if (!data.empty() && relative.substr(0, DATA.size()) == DATA) {
        // The "data/" prefix is dropped: with the folder "tuning", "data/levels.json" is looked up
        // as "tuning/levels.json".
        const std::string inFolder = data + "/" + std::string(relative.substr(DATA.size()));
        // With an error_code a failed lookup returns false instead of throwing, so the root's copy
        // is used.
        std::error_code ec;
        if (std::filesystem::is_regular_file(inFolder, ec))
            return inFolder;
    }
    std::string path = RootStorage();
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += relative;
    return path;
}

std::optional<std::string> Resources::ReadFile(std::string_view relative, std::string* problem) {
    FileText file = ReadBoundedFile(Path(relative), kMaxFileBytes);
    if (!file.ok()) {
        if (problem != nullptr)
            *problem = std::move(file.problem);
        return std::nullopt;
    }
    return std::move(file.text);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    // Names are our own constants; refuse anything that could walk out of the folder.
    if (name.empty() || name.find("..") != std::string_view::npos || name.find('/') == 0) {
        return std::nullopt;
    }
    const std::string base = "text/" + std::string(name);
    if (auto json = ReadFile(base + ".json"))
        return json;
    // Also reached when the .json file exists but was refused, not only when it is missing.
    return ReadFile(base + ".txt");
}

}  // namespace Engine
