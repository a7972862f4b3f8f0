// A loaded game scene driven frame by frame, with helpers to arrange the board.
#pragma once

#include <gtest/gtest.h>

#include "areas/areas.h"
#include "core/circle.h"
#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/score_manager.h"
#include "core/slice.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/engine.h"
#include "engine/core/instantiate.h"
#include "engine/prefs/player_prefs.h"
#include "progress/save_system.h"

namespace orv::test {

class BoardTest : public ::testing::Test {
 protected:
  PrefStore store;  // in memory: never opened; outlives the engine that uses it
  Engine engine;

  void SetUp() override {
    PlayerPrefs::SetStore(&store);
    Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
    Time::SetTimeScale(1);
    engine.AddScene("Game", SceneFromFile("Scenes/Game"));
    engine.random().Seed(7);
    engine.LoadSceneNow(0);
    ASSERT_FALSE(ContentFailed());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
  }
  void StartPlay() {
    gameManager()->StartButton();
    Frames(1);
  }
  GameManager* gameManager() { return FindObjectOfType<GameManager>(); }
  ScoreManager* scoreManager() { return FindObjectOfType<ScoreManager>(); }
  MainCircle* mainCircle() { return FindObjectOfType<MainCircle>(); }
  Circle* circle(int k) {
    return GameObject::Find("/Board/Circle" + std::to_string(k))->GetComponent<Circle>();
  }
  Transform* centre() { return GameObject::FindWithTag("MainCircle")->transform(); }
  Transform* currentPiece() { return centre()->childCount() > 1 ? centre()->GetChild(1) : nullptr; }

  // Replaces the current piece with a fresh n-slice piece turned to slot index `slot`.
  void SetCurrentPiece(int n, int slot) {
    if (Transform* old = currentPiece()) {
      old->SetParent(nullptr, true);
      Destroy(old->gameObject());
    }
    GameObject* piece = Instantiate(Prefab::Load("Pieces/Piece" + std::to_string(n)), centre());
    piece->transform()->SetLocalScale(glm::vec3(0.7f));
    piece->transform()->SetLocalRotation(60.0f * static_cast<float>(slot));
    mainCircle()->tempSlice = piece;
  }
  // Places one-slice pieces on a circle's slots, as landed pieces would lie.
  void Fill(int k, std::initializer_list<int> slots) {
    Circle* c = circle(k);
    for (int s : slots) {
      GameObject* piece = Instantiate(Prefab::Load("Pieces/Piece1"), c->transform());
      piece->transform()->SetLocalRotation(60.0f * static_cast<float>(s));
      c->isEmpty[static_cast<std::size_t>(s)] = false;
      ++c->fullSlicesCount;
    }
  }
  // Taps a circle as a finger would and runs frames until the piece has landed.
  int TapAndLand(int k) {
    circle(k)->OnTap();
    int frames = 0;
    while (!circle(k)->isActive && frames < 200) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  int PiecesOn(int k) { return circle(k)->transform()->childCount() - Circle::FixedChildren; }
};

}  // namespace orv::test
