#pragma once
// The rule shared by the four JSON settings kept in the preferences store (the ad priority and
// id settings, the notification contents and times): the stored text, or, when the key holds
// nothing, the built-in text resource of the given name, stored under the key and saved at once
// so later launches read it from there. Remote configuration overwrites these keys; an empty
// value it stores sends the next launch back to the built-in text.
//
// Main thread only.

#include <string>
#include <string_view>

namespace Tessel {

// The text to use for a key, and where it came from.
struct SettingsText {
    std::string text;     // empty when both the key and the resource are empty
    bool stored = false;  // the key's own text; false: the resource's, seeded now (or none)
};

// The text to use for `prefsKey`. A missing resource is logged at warning level.
SettingsText ReadSettingsText(std::string_view prefsKey, std::string_view resourceName);
// The text ReadSettingsText finds.
std::string LoadSettingsText(std::string_view prefsKey, std::string_view resourceName);
// For a stored text that its reader cannot use: it is treated as absent, so the resource is
// seeded under the key in its place, and its text returned.
std::string ReseedSettingsText(std::string_view prefsKey, std::string_view resourceName);

}  // namespace Tessel
