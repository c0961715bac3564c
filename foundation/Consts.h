#pragma once
// Names of every key the game keeps in the preferences store. Stored data already exists under
// these exact spellings (the two notification keys included), so they must never be "corrected".

#include <array>

namespace Tessel {

struct Consts {
    static constexpr const char* PREFS_BOARD_SAVED_DATA = "prefs_board_saved_data";
    static constexpr const char* PREFS_BLOCK_SAVED_DATA = "prefs_block_saved_data";
    static constexpr const char* PREFS_SHOWN_TUTORIAL = "prefs_shown_tutorial";
    static constexpr const char* PREFS_LAST_SCORE = "prefs_last_score";
    static constexpr const char* PREFS_HIGH_SCORE = "prefs_high_score";
    static constexpr const char* PREFS_SOUND_SWITCH = "prefs_sound_switch";
    static constexpr const char* PREFS_MUSIC_SWITCH = "prefs_music_switch";
    // Colour glyphs on the cells (int, 1 on, 0 off; off when absent).
    static constexpr const char* PREFS_GLYPH_SWITCH = "prefs_glyph_switch";
    static constexpr const char* PREFS_RATED_5_STARS = "prefs_rated_5_stars";
    static constexpr const char* PREFS_ADS_BANNER_ID = "prefs_ads_banner_id";
    static constexpr const char* PREFS_ADS_ADMOB_FULL_ID = "prefs_ads_admob_full_id";
    static constexpr const char* PREFS_NOTIFICATION_CONTENTS = "prefs_notifcation_contents";
    static constexpr const char* PREFS_NOTIFICATION_TIMES = "prefs_notifcation_times";
    static constexpr const char* PREFS_AD_ID_SETTINGS = "prefs_ad_id_settings";
    static constexpr const char* PREFS_AD_PRIORITY_SETTINGS = "prefs_ad_priority_settings";

    // Every key above, in declaration order; tools use it to flag a key the game never reads.
    static constexpr std::array<const char*, 15> ALL_PREFS_KEYS = {
        PREFS_BOARD_SAVED_DATA,   PREFS_BLOCK_SAVED_DATA,  PREFS_SHOWN_TUTORIAL,
        PREFS_LAST_SCORE,         PREFS_HIGH_SCORE,        PREFS_SOUND_SWITCH,
        PREFS_MUSIC_SWITCH,       PREFS_GLYPH_SWITCH,      PREFS_RATED_5_STARS,
        PREFS_ADS_BANNER_ID,      PREFS_ADS_ADMOB_FULL_ID, PREFS_NOTIFICATION_CONTENTS,
        PREFS_NOTIFICATION_TIMES, PREFS_AD_ID_SETTINGS,    PREFS_AD_PRIORITY_SETTINGS,
    };
};

}  // namespace Tessel
