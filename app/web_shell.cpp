#include "app/web_shell.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include <memory>
#include <string>

#include "app/console.h"
#include "app/game_app.h"
#include "engine/input/app_signals.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/pref_file.h"
#include "engine/render/screen.h"

namespace orv::web {
namespace {

GameApp* attached = nullptr;
std::unique_ptr<Console> console;

// The page copies the file system to IndexedDB (one sync at a time; a save during one is synced
// right after it).
// clang-format off
EM_JS(void, StoreCommitted, (), {
  if (typeof orvantaShell !== 'undefined' && orvantaShell.storeCommitted) orvantaShell.storeCommitted();
});
// clang-format on

}  // namespace

void Attach(GameApp& app) {
  attached = &app;
  console = std::make_unique<Console>(app);
  prefs::SetCommitHook(&StoreCommitted);
}

void Detach() {
  prefs::SetCommitHook(nullptr);
  console.reset();
  attached = nullptr;
}

}  // namespace orv::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* orv_web_console(const char* line) {
  static std::string answer;
  if (!orv::web::console) {
    answer = R"({"ok": false, "error": "the game is not running"})";
    return answer.c_str();
  }
  answer = orv::web::console->Execute(line ? line : "");
  // As on the desktop, the answer comes once the saves of its command are in the file.
  orv::PlayerPrefs::Flush(2.0);
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void orv_web_safe_area(int x, int y, int width, int height) {
  if (!orv::web::attached || width < 1 || height < 1) return;
  orv::Screen::SetSafeArea({static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                            static_cast<float>(height)});
}

EMSCRIPTEN_KEEPALIVE void orv_web_focus(int focused) {
  if (orv::web::attached) orv::AppSignals::SetFocused(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void orv_web_back() {
  if (orv::web::attached) orv::AppSignals::PushBack();
}

EMSCRIPTEN_KEEPALIVE void orv_web_flush() {
  if (!orv::web::attached) return;
  orv::web::attached->prefs().Save();
  orv::PlayerPrefs::Flush(2.0);
  orv::web::StoreCommitted();
}

}  // extern "C"

#else

namespace orv::web {

void Attach(GameApp&) {}
void Detach() {}

}  // namespace orv::web

#endif
