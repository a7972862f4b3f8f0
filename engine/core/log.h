// Log: the engine's message log. Warnings carry a module prefix ("prefs: ...", "content: ...").
// Every warning goes to stderr and is kept until the console's `log` command takes it.
// Info, Warning and Error may be called from any thread; TakeLines belongs to the main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);

  // Warnings and errors logged since the last call, oldest first.
  static std::vector<std::string> TakeLines();
  // Silences stderr output (tests that provoke warnings on purpose still collect them).
  static void SetQuiet(bool quiet);
};

}  // namespace orv
