#pragma once
// The score of the game in progress and the best score: counted from the placement flow, kept in
// the preferences store ("prefs_last_score", "prefs_high_score"), announced to whoever shows them,
// and the floating bonus text spawned where a drop cleared lines.
//
// Invariant: after AddScore and AddScoreText the highscore is at least the current score.
//
// The display tells the bonus when the player sees it: a line bonus is counted at once, but the
// numbers shown leave it out until its "+ N" pops up, so the counter and the floating text rise
// together, in the order the drop earned them (the cells first, then the lines).
//
// Storing: a lost game writes 0 as the last score and the highscore; a replay writes 0 as the
// last score and keeps the better of the highscore it holds and the stored one. At a focus loss
// the game manager stores the scores of the last settled moment (game/SettledGame.h), never the
// points of a drop still animating. Nothing here flushes the store.
//
// How a scene builds one: AddComponent<ScoreController>(), then the scene settings
// (SetScorePrefab: a template carrying a FloatingScore; SetHighlightTextPrefab: a template
// carrying a HighlightText; SetPraiseSprites) and the listener of the score display
// (SetScoreChangedListener). Main thread only.

#include <functional>

#include "engine/core/Math.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
struct Prefab;
class Sprite;
}  // namespace Engine

namespace Tessel {

class FloatingScore;

class ScoreController : public BaseBehaviour {
public:
    // Told the current score and the highscore after every change that is shown (UpdateGUI).
    using ScoreChangedListener = std::function<void(int currentScore, int highScore)>;

    // --- scene settings -----------------------------------------------------------------------
    // Templates are long-lived; the pool keys on their address.
    void SetScorePrefab(const Engine::Prefab* prefab) { m_ScorePrefab = prefab; }
    void SetHighlightTextPrefab(const Engine::Prefab* prefab) { m_HighlightTextPrefab = prefab; }
    // Praise images for 2, 3 and 4 or more lines. Long-lived (the sprite cache owns them).
    void SetPraiseSprites(const Engine::Sprite* cool, const Engine::Sprite* good,
                          const Engine::Sprite* excellent);
    void SetScoreChangedListener(ScoreChangedListener listener) {
        m_ScoreChangedListener = std::move(listener);
    }
    // Where the praise pops up: the centre of this node (the board's); the world origin while
    // none is set.
    void SetPraiseAnchor(const Engine::Transform* anchor) { m_PraiseAnchor = anchor; }

    int currentScore() const { return m_CurrentScore; }
    int highScore() const { return m_HighScore; }

    // Reads both scores from the store (0 when absent or unreadable) and shows them. Once, at
    // start-up.
    void LoadSavedData();
    // A new game: current score 0, stored as the last score; the highscore is the better of the
    // one held and the stored one, and is stored. Shows both.
    void Reset();
    // A lost game, after the game manager read the score: current score 0; stores 0 as the last
    // score and the highscore. Does not refresh the display, which keeps the lost game's numbers.
    void HandleLose();
    // Adds points (one per placed cell, or a line bonus); the highscore follows when exceeded.
    void AddScore(int bonusScore);
    // The line bonus of a drop that cleared `brokenRowColCount` rows plus columns, added like
    // AddScore, and the floating "+ N" text spawned from the pool at `position` (world). The
    // display counts the bonus in when the text appears (without a template: at once).
    void AddScoreText(int brokenRowColCount, Engine::Vec3 position);
    // The praise image for 2, 3 or 4+ lines at the praise anchor; nothing for fewer lines. The
    // placement flow calls it with the line bonus, so the badge pops just after the "+ N".
    void AddHighlightText(int brokenRowColCount);
    // The praise badge's art for a clear of that many lines; null for none.
    const Engine::Sprite* PraiseSpriteFor(int brokenRowColCount) const;
    // The line bonus (board/ScoreRules.h holds the table).
    static int GetScoreByBrokenRowColCount(int brokenRowColCount);
    // Tells the listener the numbers to show: the scores without the bonuses whose "+ N" has not
    // appeared yet.
    void UpdateGUI();
    // The score as the display shows it now.
    int shownScore() const { return m_CurrentScore - m_UnshownBonus; }

protected:
    void Release() override;

private:
    static int ReadStoredScore(const char* key);
    void StoreScores();
    // Every bonus still waiting for its text is shown from now on (a new or lost game).
    void ForgetUnshownBonuses();
    void ShowBonus(int points, int generation);

    const Engine::Prefab* m_ScorePrefab = nullptr;
    const Engine::Prefab* m_HighlightTextPrefab = nullptr;
    const Engine::Sprite* m_CoolSprite = nullptr;
    const Engine::Sprite* m_GoodSprite = nullptr;
    const Engine::Sprite* m_ExcellentSprite = nullptr;
    int m_CurrentScore = 0;
    int m_HighScore = 0;
    // Points counted but not shown yet, and the highscore the display showed before them.
    int m_UnshownBonus = 0;
    int m_ShownHighScore = 0;
    // Bumped whenever the waiting bonuses are dropped, so a late "+ N" of an earlier game does
    // not touch the display of this one.
    int m_BonusGeneration = 0;
    // Where the "+ N" of a drop landing at `position` starts so that it never runs through
    // the praise badge the clear pops up at the praise anchor.
    Engine::Vec3 ClearOfPraise(int brokenRowColCount, Engine::Vec3 position,
                               const FloatingScore& floating) const;
    static constexpr float kPraiseOvershoot = 1.15f;  // OutBack's peak over the pop's scale

    const Engine::Transform* m_PraiseAnchor = nullptr;
    ScoreChangedListener m_ScoreChangedListener;
};

}  // namespace Tessel
