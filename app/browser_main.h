// The game in a browser page: see browser_main.cpp (web build only).
#pragma once

#include <memory>

#include "app/game_app.h"

namespace orv {

// Sets the game up and leaves its frames to the browser; returns main's code (0 once started).
int RunInBrowser(std::unique_ptr<GameApp> app);

}  // namespace orv
