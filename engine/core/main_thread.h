// The engine's main thread and the check that main-thread-only code stays on it.
//
// Scene objects, Ref handles, object lookups, scene loads and reading the log are not locked:
// they belong to the thread that runs the frames (the thread that created the first engine).
// `ORV_MAIN_THREAD_ONLY()` at the top of such a function aborts debug and sanitizer builds with
// the function's name when another thread enters it; release builds compile it away.
#pragma once

namespace orv {

// Records the calling thread as the main thread (the first engine does this).
void MarkMainThread();
// True on the main thread, and before any main thread is known.
bool OnMainThread();
[[noreturn]] void MainThreadViolation(const char* function);

}  // namespace orv

#ifdef NDEBUG
#define ORV_MAIN_THREAD_ONLY() ((void)0)
#else
#define ORV_MAIN_THREAD_ONLY() \
  (::orv::OnMainThread() ? (void)0 : ::orv::MainThreadViolation(__func__))
#endif
