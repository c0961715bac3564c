#pragma once
// The pause popup: sound, music and colour-glyph switches, replay and resume. Showing it fades it
// in and sets the switches to the stored settings without animation; flipping a switch stores
// the new setting (sound and music through the sound manager) and animates the switch; replay
// asks the game manager for a new game; resume just hides the popup.
//
// Call order: the scene builder sets the two switches and the popup's parts (BasePopup), the
// game manager calls Configure once at start-up; the pause button shows it. Main thread only.

#include "screens/BasePopup.h"

namespace Tessel {

class GridElementTypeConfigures;
class GUIToggle;

class GUIPausePopup : public BasePopup {
public:
    static constexpr const char* kReplayEvent = "Button_reset_game";

    // The switches must live on the popup's object or below it.
    void SetToggles(GUIToggle* sound, GUIToggle* music, GUIToggle* glyphs = nullptr) {
        m_SoundToggle = sound;
        m_MusicToggle = music;
        m_GlyphToggle = glyphs;
    }
    // The colour catalogue the glyph switch shows its setting on (long-lived; the scene's).
    void SetColourCatalogue(GridElementTypeConfigures* colours) { m_Colours = colours; }

    using BasePopup::Hide;
    using BasePopup::Show;
    // The popup's fade-in, then the switches jump to the stored settings.
    void Show() override;

    // --- the popup's buttons ------------------------------------------------------------------
    // Flip the stored switch and animate the switch to its new state (no click sound, no event).
    void SwitchSound();
    void SwitchMusic();
    // The colour glyphs: the cells and pieces change at once.
    void SwitchGlyphs();
    // Click sound, the "Button_reset_game" event, fade-out, then the game manager's Replay.
    void Replay();
    // Click sound and fade-out.
    void Resume();

    GUIToggle* soundToggle() const { return m_SoundToggle; }
    GUIToggle* musicToggle() const { return m_MusicToggle; }
    GUIToggle* glyphToggle() const { return m_GlyphToggle; }

protected:
    void Release() override;

private:
    GUIToggle* m_SoundToggle = nullptr;
    GUIToggle* m_MusicToggle = nullptr;
    GUIToggle* m_GlyphToggle = nullptr;
    GridElementTypeConfigures* m_Colours = nullptr;
};

}  // namespace Tessel
