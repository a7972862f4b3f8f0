// Whether this build runs background work on threads of its own: the one place that decides.
//
// The desktop does: the pictures decoded ahead, the default font's look-up, the opening of the
// preference store, the store's writer and the ad SDK's worker each get a thread. A browser page
// served without cross-origin isolation has no shared memory and so no threads: there (and in a
// desktop build configured with ORVANTA_SAME_THREAD, which lets the tests check this mode
// natively) the same work runs on the calling thread at the point where its result is first
// needed. The results are the same either way; only when the work happens differs.
#pragma once

#include <future>

namespace orv {

#if defined(ORVANTA_SAME_THREAD) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
inline constexpr bool PlatformThreads = false;
#else
inline constexpr bool PlatformThreads = true;
#endif

// How std::async runs a task started ahead of its use: on a thread of its own, or deferred until
// the first get() or wait(), on the thread that asks.
constexpr std::launch TaskLaunch() {
  return PlatformThreads ? std::launch::async : std::launch::deferred;
}

}  // namespace orv
