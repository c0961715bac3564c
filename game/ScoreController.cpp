#include "game/ScoreController.h"

#include <algorithm>

#include "board/ScoreRules.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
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

void ScoreController::StoreScores() {
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, m_CurrentScore);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_HighScore);
}

void ScoreController::LoadSavedData() {
    m_CurrentScore = ReadStoredScore(Consts::PREFS_LAST_SCORE);
    m_HighScore = ReadStoredScore(Consts::PREFS_HIGH_SCORE);
    UpdateGUI();
}

void ScoreController::Reset() {
    m_CurrentScore = 0;
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, 0);
    // A record beaten in the game being replaced stands, stored yet or not.
    m_HighScore = std::max(m_HighScore, ReadStoredScore(Consts::PREFS_HIGH_SCORE));
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_HighScore);
    UpdateGUI();
}

void ScoreController::HandleLose() {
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
    AddScore(points);
    if (m_ScorePrefab == nullptr) {
        Logger::w("ScoreController: no floating score template is set; the bonus is not shown");
        return;
    }
    Engine::GameObject& object =
        Engine::ObjectPool::Of(GetWorld()).Spawn(*m_ScorePrefab, nullptr, position);
    object.GetTransform().SetLocalRotation(0.f);
    if (FloatingScore* floating = object.GetComponent<FloatingScore>())
        floating->Show(points);
    else
        Logger::e("ScoreController: the floating score template carries no FloatingScore");
}

void ScoreController::AddHighlightText(int brokenRowColCount) {
    const Engine::Sprite* sprite = nullptr;
    if (brokenRowColCount == 2)
        sprite = m_CoolSprite;
    else if (brokenRowColCount == 3)
        sprite = m_GoodSprite;
    else if (brokenRowColCount >= 4)
        sprite = m_ExcellentSprite;
    if (sprite == nullptr)
        return;
    if (m_HighlightTextPrefab == nullptr) {
        Logger::w("ScoreController: no praise template is set; the praise is not shown");
        return;
    }
    Engine::GameObject& object =
        Engine::ObjectPool::Of(GetWorld()).Spawn(*m_HighlightTextPrefab, nullptr, Engine::Vec3{});
    if (HighlightText* highlight = object.GetComponent<HighlightText>())
        highlight->Show(sprite);
    else
        Logger::e("ScoreController: the praise template carries no HighlightText");
}

int ScoreController::GetScoreByBrokenRowColCount(int brokenRowColCount) {
    return ScoreRules::LineBonus(brokenRowColCount);
}

void ScoreController::UpdateGUI() {
    if (m_ScoreChangedListener)
        m_ScoreChangedListener(m_CurrentScore, m_HighScore);
}

void ScoreController::Release() {
    m_ScorePrefab = nullptr;
    m_HighlightTextPrefab = nullptr;
    m_CoolSprite = nullptr;
    m_GoodSprite = nullptr;
    m_ExcellentSprite = nullptr;
    m_ScoreChangedListener = nullptr;
}

}  // namespace Tessel
