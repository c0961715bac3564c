/*
 * Looks under the key first and in the built-in resource second, copying the resource into the
 * store on the way. The other two functions build on that one lookup.
 */
#include "foundation/SettingsText.h"

#include <optional>

#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"

namespace Tessel {

SettingsText ReadSettingsText(std::string_view prefsKey, std::string_view resourceName) {
    std::string text = PrefsUtils::GetString(prefsKey, "");
    // The default is empty too, so an absent key and a stored empty text take the same path.
    if (!text.empty())
        return {std::move(text), true};
    const std::optional<std::string> resource = Engine::Resources::LoadText(resourceName);
    if (!resource) {
        Logger::w({"Missing built-in text resource", resourceName, "for", prefsKey});
        return {};
    }
    PrefsUtils::SetString(prefsKey, *resource);
    PrefsUtils::Save();
    return {*resource, false};
}

std::string LoadSettingsText(std::string_view prefsKey, std::string_view resourceName) {
    return ReadSettingsText(prefsKey, resourceName).text;
}

std::string ReseedSettingsText(std::string_view prefsKey, std::string_view resourceName) {
    // Blanking the key makes the read below fall through to the resource; if that is missing, the
    // key stays empty.
    PrefsUtils::SetString(prefsKey, "");
    return LoadSettingsText(prefsKey, resourceName);
}

}  // namespace Tessel
