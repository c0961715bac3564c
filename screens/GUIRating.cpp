#include "screens/GUIRating.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "screens/AppSettings.h"
#include "services/LogEvents.h"
#include "services/SoundManager.h"

namespace Tessel {

std::string GUIRating::StoreUrl() const {
    return AppSettings::STORE_URL_PREFIX + m_PackageIdentifier;
}

void GUIRating::Show() {
    BasePopup::Show();
    LogEvents::Log("show_popup_rate");
}

void GUIRating::RemindLaterPressed() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClick();
    LogEvents::Log("Button_Remind_later");
    Hide();
}

void GUIRating::Rate() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClick();
    GameManager* game = GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
    if (game != nullptr)
        game->screenType(ScreenType::RATING);
    LogEvents::Log("Button_rate_5star");
    const std::string url = StoreUrl();
    Engine::Platform* platform = GetWorld().GetPlatform();
    if (platform != nullptr && platform->OpenURL(url)) {
        // Only a page the platform reports open counts as a visit to the store.
        LogEvents::Log("open_store");
    } else {
        // Nothing left the app, so no focus change will come to reset the reason.
        Logger::w({"Rating: nothing can open", url, "- staying in the game"});
        if (game != nullptr)
            game->screenType(ScreenType::NORMAL);
    }
    PrefsUtils::SetInt(Consts::PREFS_RATED_5_STARS, 1);
    // The store takes the player out of the app, which may end it there.
    PrefsUtils::Save();
    Hide();
}

}  // namespace Tessel
