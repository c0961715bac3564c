#pragma once
// The one scene component that owns the running game: its state machine, the start-up, lose and
// replay sequences, and the app-level reactions to focus changes and the back key.

#include "foundation/Singleton.h"
#include "game/GameTypes.h"

namespace Tessel {

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* kTypeName = "Tessel::GameManager";
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kRenderWidth = 720;

    GameState State() const { return m_State; }
    TaskState GetTaskState() const { return m_TaskState; }
    ScreenType screenType() const { return m_ScreenType; }
    void screenType(ScreenType type) { m_ScreenType = type; }
    int losingScore() const { return m_LosingScore; }
    void losingScore(int score) { m_LosingScore = score; }
    bool firebaseInitialized() const { return m_FirebaseInitialized; }
    int placedBlockCount() const { return m_PlacedBlockCount; }

protected:
    void Awake() override;
    void Start() override;
    void Release() override;

private:
    int m_LosingScore = 0;
    ScreenType m_ScreenType = ScreenType::NORMAL;
    int m_PlacedBlockCount = 0;
    bool m_FirebaseInitialized = false;
    GameState m_State = GameState::StartUp;
    TaskState m_TaskState = TaskState::Idle;
};

}  // namespace Tessel
