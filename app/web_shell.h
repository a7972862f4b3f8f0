// WebShell: what the game tells the page around the web build (web/shell.js). After every
// committed save the page copies the store to IndexedDB at once, so a tab closed right after a
// purchase keeps it. The page's calls into the game are the browser main's exports. Desktop
// builds compile none of it: Attach and Detach do nothing there.
#pragma once

namespace orv {

class GameApp;

namespace web {

// From before the game's first frame until Detach.
void Attach(GameApp& app);
void Detach();

}  // namespace web
}  // namespace orv
