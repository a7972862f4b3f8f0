/*
 * Remembers one thread id and compares callers with it; the id is atomic so that a check on one
 * thread can overlap the store on another.
 */
#include "engine/core/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace orv {
namespace {
std::atomic<std::thread::id> mainThread{};
}  // namespace

void MarkMainThread() { mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }

bool OnMainThread() {
  const std::thread::id main = mainThread.load(std::memory_order_relaxed);
  // A default id means no thread, so every caller passes until MarkMainThread has run.
  return main == std::thread::id{} || main == std::this_thread::get_id();
}

void MainThreadViolation(const char* function) {
  std::fprintf(stderr, "main-thread-only function %s called from another thread\n", function);
  std::fflush(stderr);
  std::abort();
}

}  // namespace orv
