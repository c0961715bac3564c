#pragma once
// The rating prompt, offered from the game-over popup's rate button: "remind me later" just
// hides it; "rate now" sends the player to the app's store page and remembers that they rated.
//
// The store page is "market://details?id=" followed by the package identifier (a setting). Before
// opening it the game manager's screen type becomes RATING, so the focus handler knows why the
// app goes away; when nothing can open the page (a desktop without a store) the app never loses
// focus, so the screen type goes back to NORMAL at once and a warning is logged.
//
// Call order: Configure() once (the game manager does it at start-up), then Show/Hide. Main
// thread only.

#include <string>

#include "screens/BasePopup.h"

namespace Tessel {

class GUIRating : public BasePopup {
public:
    // Scene setting: the app's package identifier, e.g. AppSettings::packageIdentifier.
    void SetPackageIdentifier(std::string identifier) {
        m_PackageIdentifier = std::move(identifier);
    }
    const std::string& packageIdentifier() const { return m_PackageIdentifier; }
    // "market://details?id=" + the package identifier.
    std::string StoreUrl() const;

    using BasePopup::Hide;
    using BasePopup::Show;
    // The popup's fade-in, then the event "show_popup_rate".
    void Show() override;

    // Button operations. Both play the click sound and hide the popup.
    // Logs "Button_Remind_later"; nothing is stored.
    void RemindLaterPressed();
    // Logs "Button_rate_5star", opens the store page, logs "open_store", and stores 1 under
    // "prefs_rated_5_stars" whether or not the page opened.
    void Rate();

private:
    std::string m_PackageIdentifier = "com.tessel.game";
};

}  // namespace Tessel
