#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/main_thread.h"

namespace orv {
namespace {

// Warnings may come from worker threads (the advertising SDK's handlers), so the kept lines are
// guarded; a line reaches stderr whole.
struct LogState {
  std::mutex mutex;
  std::vector<std::string> pending;
  bool quiet = false;
};

LogState& State() {
  static LogState state;
  return state;
}

void Emit(const char* level, std::string_view message, bool keep) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.quiet)
    std::fprintf(stderr, "%s%.*s\n", level, static_cast<int>(message.size()), message.data());
  if (keep) s.pending.emplace_back(message);
}

}  // namespace

void Log::Info(std::string_view message) { Emit("", message, false); }
void Log::Warning(std::string_view message) { Emit("warning: ", message, true); }
void Log::Error(std::string_view message) { Emit("error: ", message, true); }

std::vector<std::string> Log::TakeLines() {
  ORV_MAIN_THREAD_ONLY();
  std::vector<std::string> out;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  out.swap(s.pending);
  return out;
}

void Log::SetQuiet(bool quiet) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

}  // namespace orv
