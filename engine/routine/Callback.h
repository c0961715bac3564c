#pragma once
// Completion callbacks. Long actions (a board wave, a piece flight, a fade) take an optional
// callback that is called exactly once when they end. The calling routine follows one idiom:
//
//   bool animating = true;
//   m_Board->StartRoutine(m_Board->DoReplay([&animating] { animating = false; }));
//   co_await Engine::WaitWhile([&animating] { return animating; });
//
// The flag lives in the routine's frame, so capturing it by reference is safe for as long as
// the routine waits on it.

#include <functional>
#include <utility>

namespace Engine {

using Callback = std::function<void()>;

// Calls the callback if there is one and empties it, so a second call does nothing.
inline void InvokeOnce(Callback& callback) {
    if (!callback)
        return;
    Callback call = std::move(callback);
    callback = nullptr;
    call();
}

}  // namespace Engine
