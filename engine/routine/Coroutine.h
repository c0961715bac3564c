#pragma once
// The standard coroutine header, or its pre-standard form where the library lacks it.
//
// libc++ before version 14 (the one emscripten 3.1.6 ships for the web build) has coroutines
// only as <experimental/coroutine>, in std::experimental. The compiler finds its traits there
// by itself; the engine's code names std::coroutine_handle and friends, so those names are
// brought into std. With g++ and any newer libc++ this file is just <coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
