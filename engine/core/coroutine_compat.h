// The coroutine support types under one name, orv::coro: from <coroutine>, or from
// <experimental/coroutine> where the standard library has only that (the web build's).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace orv::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace orv::coro
#else
#include <experimental/coroutine>
// The compiler finds the traits in std::experimental and says it will stop doing so; this
// standard library has them nowhere else. Ignored for the rest of the file that includes this.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace orv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace orv::coro
#endif
