// The game in a browser page (the web build). main() sets the game up and hands its frames to the
// browser's animation frames, then returns; the page drives the rest through the C functions
// below, exported from the module. Only built for the web.
#ifdef __EMSCRIPTEN__

#include "app/browser_main.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "app/console.h"
#include "app/web_shell.h"
#include "engine/prefs/player_prefs.h"

namespace orv {
namespace {

// The running game: it lives as long as the page (main has returned by the time frames run).
struct BrowserGame {
  std::unique_ptr<GameApp> app;
  std::unique_ptr<Console> console;
  std::string answer;  // the last console answer, returned to the page as a C string
};
BrowserGame* game = nullptr;

constexpr const char* NotRunning = R"({"ok":false,"error":"the game is not running"})";

bool Running() { return game && game->app && game->console; }

// The game has ended (quit, or broken content): its frames stop, what was saved is written and the
// store closed (the page told of those last commits too); the page hears of it through
// Module.orvantaEnded(code) when it defines one.
void End(int code) {
  emscripten_cancel_main_loop();
  game->console.reset();
  game->app.reset();
  web::Detach();
  const std::string call =
      "if (Module.orvantaEnded) Module.orvantaEnded(" + std::to_string(code) + ")";
  emscripten_run_script(call.c_str());
}

void Frame(void*) {
  if (!game->app->BrowserFrame()) End(game->app->contentBroken() ? 2 : 0);
}

// One console line, answered as the desktop console answers it: once the saves of the command
// are in the store.
const char* Run(const std::string& line) {
  if (!Running()) return NotRunning;
  game->answer = game->console->Execute(line);
  PlayerPrefs::Flush(2.0);
  if (game->console->quitRequested()) End(0);
  return game->answer.c_str();
}

}  // namespace

int RunInBrowser(std::unique_ptr<GameApp> app) {
  game = new BrowserGame{std::move(app), nullptr, {}};
  web::Attach(*game->app);  // before the store opens, so the page hears of every commit
  if (const int code = game->app->Start(); code != 0) {
    End(code);
    return code;
  }
  game->console = std::make_unique<Console>(*game->app);
  emscripten_run_script("if (Module.orvantaStarted) Module.orvantaStarted()");
  // 0 frames a second: one step per requestAnimationFrame. No infinite loop is simulated, so
  // main returns and the runtime stays alive for the frames and the calls below.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
  return 0;
}

}  // namespace orv

extern "C" {

// One console command line (the desktop console's protocol); its JSON answer, valid until the
// next call.
EMSCRIPTEN_KEEPALIVE const char* orvanta_console(const char* line) {
  return orv::Run(line ? line : "");
}

// The canvas's size in pixels and the safe area inside it (x, y from the bottom left, w, h).
EMSCRIPTEN_KEEPALIVE const char* orvanta_screen(int width, int height, int safeX, int safeY,
                                                int safeW, int safeH) {
  return orv::Run("screen " + std::to_string(width) + " " + std::to_string(height) + " " +
                  std::to_string(safeX) + "," + std::to_string(safeY) + "," +
                  std::to_string(safeW) + "," + std::to_string(safeH));
}

// The page lost (0) or regained (1) the player's attention: hidden, switched away from.
EMSCRIPTEN_KEEPALIVE const char* orvanta_focus(int focused) {
  return orv::Run(focused ? "focus 1" : "focus 0");
}

// The browser's back: the game's back (as Escape or a phone's back button).
EMSCRIPTEN_KEEPALIVE const char* orvanta_back() { return orv::Run("back"); }

// Saves what is pending and waits until every save is in the store file (the page is told of
// each commit); 1 when it is, 0 when the game is not running or the file could not be written in
// time.
EMSCRIPTEN_KEEPALIVE int orvanta_flush() {
  if (!orv::Running()) return 0;
  orv::game->app->prefs().Save();
  return orv::PlayerPrefs::Flush(2.0) ? 1 : 0;
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
