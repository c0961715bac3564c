#pragma once
// The player's colour-glyph setting: when on, every colour's cells and pieces carry a distinct
// glyph, so colours can be told apart by shape as well as by hue and lightness. Stored under
// "prefs_glyph_switch" (1 on, 0 off; off when absent or unreadable). Main thread only.

namespace Engine {
class World;
}

namespace Tessel {

class GridElementTypeConfigures;

struct ColourGlyphs {
    static bool IsOn();
    // Stores the flipped setting and shows it on `colours` in `world` at once.
    static void Switch(GridElementTypeConfigures& colours, Engine::World& world);
    // Shows the stored setting on `colours` (once the sprites are resolved, at start-up).
    static void ApplyStored(GridElementTypeConfigures& colours, Engine::World& world);
};

}  // namespace Tessel
