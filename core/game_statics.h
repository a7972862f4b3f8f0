// The game's process-wide statics: the few values the game's rules keep in static fields, shared
// by every object of the run whatever scene is loaded (the explosion colour all slices share,
// whether a warp is playing, the area the run began in). Everything else belongs to an engine
// and goes with it. A fresh process starts with them as ResetGameStatics() leaves them; a second
// game in one process (every test) starts with that call, so no test inherits another's run.
#pragma once

namespace orv {

void ResetGameStatics();

}  // namespace orv
