/*
 * Keeps the glyph switch as an integer preference and passes its state to the colour catalogue,
 * which does the showing.
 */
#include "board/ColourGlyphs.h"

#include "board/GridElementTypeConfigures.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"

namespace Tessel {

bool ColourGlyphs::IsOn() {
    // Any stored number other than 1 reads as off, so Switch would then store 1.
    return PrefsUtils::GetInt(Consts::PREFS_GLYPH_SWITCH, 0) == 1;
}

void ColourGlyphs::Switch(GridElementTypeConfigures& colours, Engine::World& world) {
    const bool on = !IsOn();
    PrefsUtils::SetInt(Consts::PREFS_GLYPH_SWITCH, on ? 1 : 0);
    colours.ShowGlyphs(on, world);
}

void ColourGlyphs::ApplyStored(GridElementTypeConfigures& colours, Engine::World& world) {
    colours.ShowGlyphs(IsOn(), world);
}

}  // namespace Tessel
