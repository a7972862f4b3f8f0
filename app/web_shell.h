// WebShell: what the page around the web build calls in the game (web/shell.js), and what the
// game tells the page. The page's calls are C functions the page finds in the module:
//   orv_web_console(line)   one console command line, its JSON answer (as `--console` answers)
//   orv_web_safe_area(x, y, w, h)   the safe area in canvas pixels, origin bottom left
//   orv_web_focus(0|1)      the page hidden or shown: the game's focus loss and return
//   orv_web_back()          the browser's back: the game's back
//   orv_web_flush()         saves what is pending, waits for it, and has the page sync storage
// The game tells the page after every committed save, so the page copies the store to
// IndexedDB at once. Desktop builds compile none of it: Attach and Detach do nothing there.
#pragma once

namespace orv {

class GameApp;

namespace web {

// The game the page's calls reach, from before its first frame until Detach.
void Attach(GameApp& app);
void Detach();

}  // namespace web
}  // namespace orv
