// Console: the automation protocol of `orvanta --headless --console`. One command per line in,
// exactly one JSON line out ({"ok": true, ...} or {"ok": false, "error": "..."}); a bad command
// never stops the game.
//
// Every command is one row of Console::Commands(): its name, its arguments, what it answers and
// its handler. The arguments are checked from the row before the handler runs (how many, the
// words of a choice such as `0|1`, the bounds of numbers), a refusal naming the usage; `help`
// lists the rows, and the README's list of commands is written from them
// (tools/console_reference.py).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv {

class GameApp;
class Console;

// A number among a command's arguments, by its name in the usage, and the values it may take.
struct ConsoleNumber {
  std::string_view name;
  bool integer = false;
  double min = 0;
  double max = 0;
};

struct ConsoleCommand {
  using Handler = nlohmann::json (Console::*)(const std::vector<std::string>& args);
  std::string_view name;
  // The arguments after the name: words in `[...]` may be left out (a group all together),
  // `A|B` is one of those words, and a last word ending in `...` takes the rest of the line.
  std::string_view arguments;
  std::string_view answers;  // what the command does and what its answer holds
  std::vector<ConsoleNumber> numbers;
  Handler handler;

  std::string Usage() const;
  // Empty when `args` (the command's name first) fit the row, else what is wrong with them.
  std::string Check(const std::vector<std::string>& args) const;
};

class Console {
 public:
  explicit Console(GameApp& app) : app_(app) {}
  std::string Execute(std::string_view line);
  bool quitRequested() const { return quit_; }

  static std::span<const ConsoleCommand> Commands();

 private:
  using Args = std::vector<std::string>;
  nlohmann::json Dispatch(const Args& args);
  nlohmann::json Help(const Args& args);
  nlohmann::json Back(const Args& args);
  nlohmann::json Focus(const Args& args);
  nlohmann::json Quit(const Args& args);
  nlohmann::json Frames(const Args& args);
  nlohmann::json Tap(const Args& args);
  nlohmann::json TapAt(const Args& args);
  nlohmann::json Drag(const Args& args);
  nlohmann::json Wheel(const Args& args);
  nlohmann::json Click(const Args& args);
  nlohmann::json Get(const Args& args);
  nlohmann::json Find(const Args& args);
  nlohmann::json FindType(const Args& args);
  nlohmann::json Prefs(const Args& args);
  nlohmann::json SetPref(const Args& args);
  nlohmann::json DelPref(const Args& args);
  nlohmann::json Sounds(const Args& args);
  nlohmann::json LogLines(const Args& args);
  nlohmann::json HapticPulses(const Args& args);
  nlohmann::json TimeScale(const Args& args);
  nlohmann::json ScreenSize(const Args& args);
  nlohmann::json RenderFigures(const Args& args);
  nlohmann::json Reload(const Args& args);
  nlohmann::json Screenshot(const Args& args);
  nlohmann::json Ads(const Args& args);

  GameApp& app_;
  bool quit_ = false;
};

}  // namespace orv
