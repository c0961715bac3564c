#pragma once
// Read-only game data shipped with the app: art, sound, fonts' names, designer data and the
// built-in text resources. On the desktop it is the resources/ folder; an Android build maps
// the same relative paths onto the app's assets.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Resources {
public:
    // The folder that holds the resources; set once at start-up.
    static void SetRoot(std::string root);
    static const std::string& Root();

    // A folder of designer data read in place of the root's "data/" files: a file it holds is
    // read from it, any other from the root's data/. Empty (the default) for none. Set once at
    // start-up, before any data is read.
    static void SetDataFolder(std::string folder);

    // Absolute path of a resource file, e.g. Path("art/cell_empty.svg").
    static std::string Path(std::string_view relative);
    // A resource file is never larger than this; a larger one is refused like an unreadable one.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // Whole file as text, or nullopt when it is missing, unreadable, not a regular file or
    // larger than kMaxFileBytes (`problem`, if given, then says which).
    static std::optional<std::string> ReadFile(std::string_view relative,
                                               std::string* problem = nullptr);
    // A text resource by name: "text/<name>.json", then "text/<name>.txt". Nullopt if neither.
    static std::optional<std::string> LoadText(std::string_view name);
};

}  // namespace Engine
