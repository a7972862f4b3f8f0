/*
 * Drives two sine waves from one real-time clock and writes them as scales late in each frame.
 * Each scale is set from a fixed base, not from the last frame's value, so nothing builds up.
 */
#include "core/idle_life.h"

#include <cmath>

#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/slice.h"
#include "engine/core/engine.h"

namespace orv {

void IdleLife::Reflect(FieldList& f) { f.Add("playButton", playButton); }

void IdleLife::Start() {
  centre_ = FindObjectOfType<MainCircle>();
  gm_ = FindObjectOfType<GameManager>();
}

void IdleLife::LateUpdate() {
  t_ += Time::unscaledDeltaTime();
  const float wave = std::sin(t_ * 6.2831853f / Period);
  if (GameObject* b = playButton.Get(); b && b->activeInHierarchy())
    b->transform()->SetLocalScale(
        glm::vec3(1 + ButtonAmplitude * wave, 1 + ButtonAmplitude * wave, 1));

  MainCircle* centre = centre_.Get();
  GameObject* piece = centre ? centre->tempSlice.Get() : nullptr;
  // The rest scale is read once per piece, before the first breath is written to it.
  if (piece != piece_.Get()) {
    piece_ = piece;
    if (piece) pieceScale_ = piece->transform()->localScale();
  }
  if (!piece || piece->transform()->parent() != centre->transform()) return;
  if (auto* s = piece->GetComponent<Slice>(); s && s->canMove) return;
  const bool over = gm_ && gm_->gameIsOver;
  // Game over holds the piece at its rest scale.
  const float k = over ? 1.0f : 1 + PieceAmplitude * std::sin(t_ * 6.2831853f / (Period * 1.2f));
  piece->transform()->SetLocalScale(glm::vec3(pieceScale_.x * k, pieceScale_.y * k, pieceScale_.z));
}

}  // namespace orv
