/*
 * Keeps two views of the score: the counted numbers, which change the moment points are earned,
 * and the shown ones, which lag by the line bonuses still waiting for their floating text. Points
 * enter through AddScore, and AddScoreText first registers its bonus as unshown. The text's
 * callback later reaches ShowBonus, which releases those points to the display. UpdateGUI derives
 * what the listener is told from both views, so the unshown amount has to be right before it runs.
 * Loading, resetting and losing drop the pending bonuses through a generation counter that makes
 * late callbacks harmless.
 */
#include "game/ScoreController.h"

#include <algorithm>

#include "board/ScoreRules.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/render/Sprite.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/FloatingScore.h"
#include "game/HighlightText.h"

namespace Tessel {

void ScoreController::SetPraiseSprites(const Engine::Sprite* cool, const Engine::Sprite* good,
                                       const Engine::Sprite* excellent) {
    m_CoolSprite = cool;
    m_GoodSprite = good;
    m_ExcellentSprite = excellent;
}

int ScoreController::ReadStoredScore(const char* key) {
    const int value = PrefsUtils::GetInt(key, 0);
    if (value < 0) {
        Logger::w({"Stored score under", key, "is negative:", value, "- read as 0"});
        return 0;
    }
    return value;
}

// Writes the members as they stand, so HandleLose has to zero the current score before calling it.
void ScoreController::StoreScores() {
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, m_CurrentScore);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_HighScore);
}

void ScoreController::ForgetUnshownBonuses() {
    m_UnshownBonus = 0;
    ++m_BonusGeneration;
}

void ScoreController::ShowBonus(int points, int generation) {
    // The callback carries the generation it was created in. If a reset happened since, say 4
    // became 5, its points are no longer in m_UnshownBonus and must not be subtracted.
    if (generation != m_BonusGeneration)
        return;
    m_UnshownBonus = m_UnshownBonus > points ? m_UnshownBonus - points : 0;
    UpdateGUI();
}

void ScoreController::LoadSavedData() {
    // With nothing pending, the refresh below takes the shown highscore straight from the loaded
    // one instead of keeping a larger earlier value.
    ForgetUnshownBonuses();
    m_CurrentScore = ReadStoredScore(Consts::PREFS_LAST_SCORE);
    m_HighScore = ReadStoredScore(Consts::PREFS_HIGH_SCORE);
    UpdateGUI();
}

void ScoreController::Reset() {
    ForgetUnshownBonuses();
    m_CurrentScore = 0;
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, 0);
    // A record beaten in the game being replaced stands, stored yet or not.
    m_HighScore = std::max(m_HighScore, ReadStoredScore(Consts::PREFS_HIGH_SCORE));
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_HighScore);
    UpdateGUI();
}

void ScoreController::HandleLose() {
    // The display keeps the lost game's numbers: all of them, a bonus still on its way included.
    if (m_UnshownBonus > 0) {
        ForgetUnshownBonuses();
        // Has to run before the score is zeroed, because the shown number is computed from
        // m_CurrentScore.
        UpdateGUI();
    }
    m_CurrentScore = 0;
    StoreScores();
}

void ScoreController::AddScore(int bonusScore) {
    m_CurrentScore = ScoreRules::AddSaturated(m_CurrentScore, bonusScore);
    if (m_CurrentScore > m_HighScore)
        m_HighScore = m_CurrentScore;
    UpdateGUI();
}

void ScoreController::AddScoreText(int brokenRowColCount, Engine::Vec3 position) {
    const int points = GetScoreByBrokenRowColCount(brokenRowColCount);
    if (m_ScorePrefab == nullptr) {
        Logger::w("ScoreController: no floating score template is set; the bonus is not shown");
        AddScore(points);
        return;
    }
    Engine::GameObject& object =
        Engine::ObjectPool::Of(GetWorld()).Spawn(*m_ScorePrefab, nullptr, position);
    object.GetTransform().SetLocalRotation(0.f);
    FloatingScore* floating = object.GetComponent<FloatingScore>();
    if (floating == nullptr) {
        Logger::e("ScoreController: the floating score template carries no FloatingScore");
        AddScore(points);
        return;
    }
    // Placed only after spawning, since the clearance depends on the line height of the spawned
    // text.
    object.GetTransform().SetPosition(ClearOfPraise(brokenRowColCount, position, *floating));
    // Counted now (a save or a lost game sees it), shown when the "+ N" appears.
    const int before = m_CurrentScore;
    // Raised before AddScore, whose refresh would otherwise show the bonus at once. With 100
    // points and a bonus of 30, the count becomes 130 while the display still gets 130 - 30 = 100.
    m_UnshownBonus += points;
    AddScore(points);
    const int counted = m_CurrentScore - before;  // less than points only when saturated
    m_UnshownBonus -= points - counted;
    floating->Show(points, [this, counted, generation = m_BonusGeneration] {
        ShowBonus(counted, generation);
    });
}

const Engine::Sprite* ScoreController::PraiseSpriteFor(int brokenRowColCount) const {
    if (brokenRowColCount == 2)
        return m_CoolSprite;
    if (brokenRowColCount == 3)
        return m_GoodSprite;
    if (brokenRowColCount >= 4)
        return m_ExcellentSprite;
    return nullptr;
}

// Compares two vertical spans and moves the text only if they overlap. Take a badge half height of
// 1.7 centred on 0, a text half height of 0.25 and a rise of 1. Starting at 0.5, the text spans
// 0.25 to 1.75 and moves up to 1.95. Starting at -0.5, it moves down to -2.95, so its top ends at
// -1.7. Spans that merely touch count as clear.
Engine::Vec3 ScoreController::ClearOfPraise(int brokenRowColCount, Engine::Vec3 position,
                                            const FloatingScore& floating) const {
    const Engine::Sprite* sprite = PraiseSpriteFor(brokenRowColCount);
    if (sprite == nullptr || m_PraiseAnchor == nullptr || m_HighlightTextPrefab == nullptr)
        return position;
    // The badge at its largest (its pop overshoots its scale a little) and the "+ N" over its
    // whole rise, both about their centres; the badge spans nearly the board's width, so only
    // the heights matter.
    const float badgeHalf =
        sprite->WorldSize().y * HighlightText::POP_SCALE * kPraiseOvershoot * 0.5f;
    const float textHalf = floating.LineHeight() * FloatingScore::GROW_SCALE * 0.5f;
    const float centre = m_PraiseAnchor->Position().y;
    const float low = position.y - textHalf;
    const float high = position.y + FloatingScore::RISE_HEIGHT + textHalf;
    if (high <= centre - badgeHalf || low >= centre + badgeHalf)
        return position;
    // Moved to the nearer side: just above the badge, or low enough that its rise ends under it.
    position.y = position.y >= centre ? centre + badgeHalf + textHalf
                                      : centre - badgeHalf - FloatingScore::RISE_HEIGHT - textHalf;
    return position;
}

void ScoreController::AddHighlightText(int brokenRowColCount) {
    // Null for fewer than two lines and also when that tier's image was not set; both end quietly,
    // without a log entry.
    const Engine::Sprite* sprite = PraiseSpriteFor(brokenRowColCount);
    if (sprite == nullptr)
        return;
    if (m_HighlightTextPrefab == nullptr) {
        Logger::w("ScoreController: no praise template is set; the praise is not shown");
        return;
    }
    const Engine::Vec3 at = m_PraiseAnchor != nullptr ? m_PraiseAnchor->Position() : Engine::Vec3{};
    Engine::GameObject& object =
        Engine::ObjectPool::Of(GetWorld()).Spawn(*m_HighlightTextPrefab, nullptr, at);
    if (HighlightText* highlight = object.GetComponent<HighlightText>())
        highlight->Show(sprite);
    else
        Logger::e("ScoreController: the praise template carries no HighlightText");
}

int ScoreController::GetScoreByBrokenRowColCount(int brokenRowColCount) {
    return ScoreRules::LineBonus(brokenRowColCount);
}

void ScoreController::UpdateGUI() {
    const int shown = shownScore();
    // While a bonus waits, a record it set waits with it.
    m_ShownHighScore = m_UnshownBonus == 0 ? m_HighScore : std::max(m_ShownHighScore, shown);
    if (m_ScoreChangedListener)
        m_ScoreChangedListener(shown, m_ShownHighScore);
}

// Drops only the borrowed pointers and the listener; the scores are not stored here.
void ScoreController::Release() {
    m_PraiseAnchor = nullptr;
    m_ScorePrefab = nullptr;
    m_HighlightTextPrefab = nullptr;
    m_CoolSprite = nullptr;
    m_GoodSprite = nullptr;
    m_ExcellentSprite = nullptr;
    m_ScoreChangedListener = nullptr;
}

}  // namespace Tessel
