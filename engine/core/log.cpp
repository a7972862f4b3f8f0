#include "engine/core/log.h"

#include <cstdio>

namespace orv {
namespace {

struct LogState {
  std::vector<std::string> pending;
  bool quiet = false;
};

LogState& State() {
  static LogState state;
  return state;
}

void Emit(const char* level, std::string_view message, bool keep) {
  LogState& s = State();
  if (!s.quiet)
    std::fprintf(stderr, "%s%.*s\n", level, static_cast<int>(message.size()), message.data());
  if (keep) s.pending.emplace_back(message);
}

}  // namespace

void Log::Info(std::string_view message) { Emit("", message, false); }
void Log::Warning(std::string_view message) { Emit("warning: ", message, true); }
void Log::Error(std::string_view message) { Emit("error: ", message, true); }

std::vector<std::string> Log::TakeLines() {
  std::vector<std::string> out;
  out.swap(State().pending);
  return out;
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

}  // namespace orv
