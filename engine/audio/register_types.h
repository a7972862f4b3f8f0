// RegisterEngineAudioTypes: puts the component types, scene-callable methods and asset kinds of
// the audio module into the process-wide registries. Called once at start-up, before the first
// engine is made, by the app and the test mains (after the modules this one builds on).
#pragma once

namespace orv {

void RegisterEngineAudioTypes();

}  // namespace orv
