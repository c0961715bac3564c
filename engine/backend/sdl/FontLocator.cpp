#include "engine/backend/sdl/FontLocator.h"

#ifdef __EMSCRIPTEN__

// A browser has no fontconfig and no installed fonts: the web build packs the face into its
// data file at this path (cmake/Web.cmake).
namespace Engine {

std::string FindFontFile(const std::string&, bool) {
    return "/fonts/Quicksand-Bold.ttf";
}

std::string FindUiFontFile() {
    return FindFontFile("Quicksand:weight=bold", false);
}

}  // namespace Engine

#else

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace Engine {

namespace {

// True when `found` belongs to the family `requested` names, or `requested` names none.
bool SameFamily(FcPattern* requested, FcPattern* found) {
    FcChar8* wanted = nullptr;
    if (FcPatternGetString(requested, FC_FAMILY, 0, &wanted) != FcResultMatch)
        return true;  // no family asked for: anything matches
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(wanted),
                       reinterpret_cast<const char*>(family)) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string FindFontFile(const std::string& pattern, bool acceptStandIn) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return {};
    std::string path;
    FcPattern* requested = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (requested != nullptr) {
        // Keep the family as asked, before substitution adds fallbacks to the pattern.
        FcPattern* asked = FcPatternDuplicate(requested);
        FcConfigSubstitute(config, requested, FcMatchPattern);
        FcDefaultSubstitute(requested);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, requested, &result);
        if (found != nullptr) {
            FcChar8* file = nullptr;
            if ((acceptStandIn || SameFamily(asked, found)) &&
                FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
                path = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(asked);
        FcPatternDestroy(requested);
    }
    FcConfigDestroy(config);
    return path;
}

std::string FindUiFontFile() {
    for (const char* pattern : {"Quicksand:weight=bold", "DejaVu Sans:bold"}) {
        std::string path = FindFontFile(pattern, false);
        if (!path.empty())
            return path;
    }
    return FindFontFile("sans:bold", true);
}

}  // namespace Engine

#endif  // __EMSCRIPTEN__
