#pragma once
// A waitable end of a long action (a fade, a piece flight, a board wave, the loading bar). The
// routine that starts the action hands it a callback made here and waits on the completion:
//
//   Engine::Completion landed;
//   block->PlaceBlock(target, landed.Callback());
//   co_await landed.Wait();
//
// The wait ends exactly once, whichever way the action ends: when it calls the callback, or when
// it drops the callback without calling it. A killed tween, a stopped routine and a despawned
// or destroyed object all destroy the callbacks they hold, and the last copy of a callback to go
// ends the wait too. So no action can leave its waiter hanging, and no action has to remember to
// call back from its cancel paths. `Finished()` tells the two endings apart.
//
// Ownership: the completion lives in the waiting routine's frame (or any object that outlives
// the wait); callbacks made from it may outlive it harmlessly. Main thread only.

#include <memory>
#include <utility>

#include "engine/routine/Callback.h"
#include "engine/routine/Waits.h"

namespace Engine {

class Completion {
public:
    Completion() : m_State(std::make_shared<State>()) {}

    // A callback for the action. Calling it ends the wait as finished; destroying every copy of
    // it uncalled ends the wait as cancelled. `then`, if given, runs only on a real finish.
    Engine::Callback Callback(Engine::Callback then = nullptr) const {
        auto token = std::make_shared<Token>(m_State);
        return [token, then = std::move(then)]() mutable {
            token->state->finished = true;
            token->state->ended = true;
            InvokeOnce(then);
        };
    }

    // The action has ended, one way or the other.
    bool Ended() const { return m_State->ended; }
    // The action ended by calling its callback (not by being cancelled).
    bool Finished() const { return m_State->finished; }

    // Waits until the action has ended; no frame is lost when it already has.
    auto Wait() const {
        return WaitUntil([state = m_State.get()] { return state->ended; });
    }

private:
    struct State {
        bool ended = false;
        bool finished = false;
    };
    // Shared by the copies of one callback; the last copy to go ends the wait.
    struct Token {
        explicit Token(std::shared_ptr<State> s) : state(std::move(s)) {}
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { state->ended = true; }
        std::shared_ptr<State> state;
    };

    std::shared_ptr<State> m_State;
};

}  // namespace Engine
