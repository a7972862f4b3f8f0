// Console: the automation protocol of `orvanta --headless --console`. One command per line in,
// exactly one JSON line out ({"ok": true, ...} or {"ok": false, "error": "..."}); a bad command
// never stops the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv {

class GameApp;

class Console {
 public:
  explicit Console(GameApp& app) : app_(app) {}
  std::string Execute(std::string_view line);
  bool quitRequested() const { return quit_; }

 private:
  using Args = std::vector<std::string>;
  nlohmann::json Dispatch(const Args& args);
  nlohmann::json Frames(const Args& args);
  nlohmann::json Tap(const Args& args);
  nlohmann::json TapAt(const Args& args);
  nlohmann::json Drag(const Args& args);
  nlohmann::json Wheel(const Args& args);
  nlohmann::json Click(const Args& args);
  nlohmann::json Get(const Args& args);
  nlohmann::json Find(const Args& args, bool byType);
  nlohmann::json Prefs();
  nlohmann::json SetPref(const Args& args);
  nlohmann::json DelPref(const Args& args);
  nlohmann::json Sounds();
  nlohmann::json LogLines();
  nlohmann::json HapticPulses();
  nlohmann::json TimeScale(const Args& args);
  nlohmann::json ScreenSize(const Args& args);
  nlohmann::json RenderFigures();
  nlohmann::json Reload();
  nlohmann::json Screenshot(const Args& args);
  nlohmann::json Ads(const Args& args);

  GameApp& app_;
  bool quit_ = false;
};

}  // namespace orv
