#pragma once
// Finds the game's font file on the machine at run time through fontconfig, so that no font is
// shipped: the rounded bold face first, then common bold sans faces.

#include <string>

namespace Engine {

// Path of the first installed face among "Quicksand:weight=bold", "DejaVu Sans:bold" and then
// whatever fontconfig offers for a bold sans. Empty when fontconfig finds no font at all.
std::string FindUiFontFile();

// Path of the installed face whose family is the one `pattern` (fontconfig syntax) asks for;
// empty when only a stand-in of another family is installed, unless `acceptStandIn`.
std::string FindFontFile(const std::string& pattern, bool acceptStandIn);

}  // namespace Engine
