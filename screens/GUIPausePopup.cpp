/*
 * Handles the pause popup's switches and buttons. The settings themselves live in the sound
 * manager and in ColourGlyphs; the popup keeps no copy and reads them back each time it shows or
 * flips a switch, so the switches follow the stored state.
 */
#include "screens/GUIPausePopup.h"

#include "board/ColourGlyphs.h"
#include "engine/core/GameObject.h"
#include "foundation/Logger.h"
#include "game/GameManager.h"
#include "screens/GUIToggle.h"
#include "services/LogEvents.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {

// The switch shows `isOn` with an animation.
void Animate(GUIToggle* toggle, bool isOn) {
    // A missing switch only skips the animation; the callers have already flipped the setting by
    // then.
    if (toggle == nullptr)
        return;
    if (isOn)
        toggle->AnimateOn();
    else
        toggle->AnimateOff();
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClick();
}

}  // namespace

void GUIPausePopup::Show() {
    BasePopup::Show();
    // Set before the sound manager is fetched, since the glyph setting does not depend on it and
    // the early return below would skip it.
    if (m_GlyphToggle != nullptr)
        m_GlyphToggle->Configure(ColourGlyphs::IsOn());
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr)
        return;
    if (m_SoundToggle != nullptr)
        m_SoundToggle->Configure(sound->IsSoundOn());
    if (m_MusicToggle != nullptr)
        m_MusicToggle->Configure(sound->IsMusicOn());
}

void GUIPausePopup::SwitchSound() {
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr)
        return;
    sound->SwitchSound();
    // The state is read after the flip, so the switch animates to what the manager now holds.
    Animate(m_SoundToggle, sound->IsSoundOn());
}

void GUIPausePopup::SwitchMusic() {
    SoundManager* sound = SoundManager::Instance();
    if (sound == nullptr)
        return;
    sound->SwitchMusic();
    Animate(m_MusicToggle, sound->IsMusicOn());
}

// Without a catalogue the setting is left as it is and the switch does not move, so the two stay
// in agreement.
void GUIPausePopup::SwitchGlyphs() {
    if (m_Colours == nullptr) {
        Logger::w("GUIPausePopup: the glyph switch has no colour catalogue to show it on");
        return;
    }
    ColourGlyphs::Switch(*m_Colours, GetWorld());
    Animate(m_GlyphToggle, ColourGlyphs::IsOn());
}

void GUIPausePopup::Replay() {
    PlayClick();
    LogEvents::Log(kReplayEvent);
    // The fade-out is started before the game manager is asked for a new game, and it runs even
    // when there is no manager to ask.
    Hide();
    // Only a registered game manager: a button must never create one.
    if (GameManager::s_InstanceExists())
        GameManager::Instance()->Replay();
    else
        Logger::w("Replay pressed with no game manager in the scene");
}

void GUIPausePopup::Resume() {
    PlayClick();
    Hide();
}

void GUIPausePopup::Release() {
    BasePopup::Release();
    m_SoundToggle = nullptr;
    m_MusicToggle = nullptr;
    m_GlyphToggle = nullptr;
    m_Colours = nullptr;
}

}  // namespace Tessel
