/*
 * Looks up the required objects one after another and returns the message of the first check that
 * fails, so each later check can rely on the earlier ones.
 */
#include "core/scene_requirements.h"

#include "core/circle.h"
#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/score_manager.h"
#include "engine/core/engine.h"

namespace orv {

namespace {
constexpr int MaxPieceSlices = 3;
}  // namespace

std::string CheckGameScene() {
  if (!FindObjectOfType<GameManager>()) return "the scene has no GameManager";
  if (!FindObjectOfType<ScoreManager>()) return "the scene has no ScoreManager";
  MainCircle* centre = FindObjectOfType<MainCircle>();
  if (!centre) return "the scene has no MainCircle";
  if (!FindObjectOfType<Circle>()) return "the scene has no board Circle";
  if (centre->slices.empty()) return "MainCircle: field 'slices' lists no piece template";
  for (std::size_t i = 0; i < centre->slices.size(); ++i) {
    // A listed entry can still be empty, so it is tested before its children and name are read.
    GameObject* piece = centre->slices[i].Get();
    if (!piece) return "MainCircle: field 'slices' entry " + std::to_string(i) + " is missing";
    // Counts direct children: 0 or 4 is refused, and the message gives the entry's index counted
    // from 0.
    const int n = piece->childCount();
    if (n < 1 || n > MaxPieceSlices)
      return "MainCircle: field 'slices' entry " + std::to_string(i) + " (" + piece->name() +
             ") has " + std::to_string(n) + " slices; a piece has 1 to " +
             std::to_string(MaxPieceSlices);
  }
  return "";
}

}  // namespace orv
