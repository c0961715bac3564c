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

// The text to use for `prefsKey`; empty when both the key and the resource are empty (or the
// resource is missing, which is logged at warning level).
std::string LoadSettingsText(std::string_view prefsKey, std::string_view resourceName);

}  // namespace Tessel
