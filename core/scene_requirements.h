// SceneRequirements: what the game scene must hold for a run to be playable, checked once the
// scene is loaded so that broken content stops with a named error instead of an empty or
// crashing game: a GameManager, a ScoreManager, the centre circle (MainCircle), at least one board
// circle (Circle), and piece templates of one to three slices each (a piece is a fan of 60-degree
// slices that must fit a circle's six slots).
#pragma once

#include <string>

namespace orv {

// The first problem found in the loaded scene, or "" when it is playable.
std::string CheckGameScene();

}  // namespace orv
