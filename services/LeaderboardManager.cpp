/*
 * Runs sign-in, score posting and the leaderboard screen as routines on this component, turning
 * the service's callbacks into waits. DoShowLeaderboard chains the steps: Authenticate when
 * needed, then PostScore, then the service's own screen. m_HasInitialized links them, as PostScore
 * sends nothing until a sign-in has set it. Configure has to run before the first sign-in, because
 * the service refuses one until it is active.
 */
#include "services/LeaderboardManager.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/routine/Waits.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "sdk/playgames/PlayGames.h"
#include "sdk/playgames/PlayGamesSettings.h"
#include "sdk/playgames/PlayGamesStandIn.h"

namespace Tessel {

namespace {

// Tells the game manager, if there is one, that a service screen may take focus next.
void MarkLeaderboardInFront() {
    if (GameManager::s_InstanceExists())
        GameManager::Instance()->screenType(ScreenType::LEADERBOARD);
}

}  // namespace

void LeaderboardManager::Awake() {
    Singleton::Awake();
    if (IsDestroyed())
        return;
    std::vector<std::string> errors;
    const Sdk::PlayGamesSettings settings = Sdk::PlayGamesSettings::LoadFromResources(errors);
    for (const std::string& error : errors)
        Logger::e(error);
    m_LeaderboardId = settings.leaderboardId;
    if (Sdk::PlayGamesStandIn* standIn = Sdk::PlayGamesStandIn::InUse())
        standIn->SetSettings(settings.standIn);
}

void LeaderboardManager::Configure() {
    Sdk::PlayGames& service = Sdk::PlayGames::Get();
    service.Initialize(Sdk::PlayGamesClientConfiguration::Default());
    service.SetDebugLogEnabled(true);
    service.Activate();
}

void LeaderboardManager::Authenticate(ResultCallback onCompleted) {
    MarkLeaderboardInFront();
    StartRoutine(DoAuthenticate(std::move(onCompleted)));
}

Engine::Routine LeaderboardManager::DoAuthenticate(ResultCallback onCompleted) {
    // Shared with the service's callback, which may outlive this routine.
    struct SignIn {
        bool signingIn = true;
        bool outcome = false;
    };
    auto signIn = std::make_shared<SignIn>();
    Sdk::PlayGames::Get().SignIn([signIn](bool success) {
        Logger::d(success ? "Authentication successful" : "Authentication failed");
        signIn->outcome = success;
        signIn->signingIn = false;
    });
    // The service may have answered inside SignIn, in which case the flag is already false here.
    // Capturing the local by reference works because it lives in the routine's frame throughout
    // the wait.
    co_await Engine::WaitWhile([&signIn] { return signIn->signingIn; });
    // The callback runs before m_HasInitialized takes the outcome, so a PostScore made directly
    // inside it still sees the old value.
    if (onCompleted)
        onCompleted(signIn->outcome);
    m_HasInitialized = signIn->outcome;
}

void LeaderboardManager::PostScore(int64_t score, ResultCallback onCompleted) {
    if (!m_HasInitialized) {
        if (onCompleted)
            onCompleted(false);
        return;
    }
    Sdk::PlayGames::Get().ReportScore(
        score, m_LeaderboardId, [onCompleted = std::move(onCompleted)](bool success) {
            Logger::d(success ? "Reported score successfully" : "Failed to report score");
            if (onCompleted)
                onCompleted(success);
        });
}

void LeaderboardManager::ShowLeaderboard() {
    StartRoutine(DoShowLeaderboard());
}

Engine::Routine LeaderboardManager::DoShowLeaderboard() {
    if (!m_HasInitialized) {
        MarkLeaderboardInFront();
        // Shared with the callback, which may run after this routine has been stopped.
        auto signingIn = std::make_shared<bool>(true);
        Authenticate([signingIn](bool) { *signingIn = false; });
        co_await Engine::WaitWhile([&signingIn] { return *signingIn; });
    }
    // Checked again because the sign-in just awaited may have failed.
    if (!m_HasInitialized)
        co_return;

    MarkLeaderboardInFront();
    const int highscore = PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0);
    // A missing highscore reads as 0 and stops here; 1 is the lowest score that is posted.
    if (highscore < 1)
        co_return;
    auto posting = std::make_shared<bool>(true);
    // The flag drops on success and failure alike, so a refused score does not keep the screen
    // from opening. PostScore also answers when signed out, so the wait ends then too.
    PostScore(highscore, [posting](bool) { *posting = false; });
    co_await Engine::WaitWhile([&posting] { return *posting; });

    // Written again because other code can change the screen type during the frames spent waiting.
    MarkLeaderboardInFront();
    Sdk::PlayGames::Get().ShowLeaderboard(m_LeaderboardId);
}

}  // namespace Tessel
