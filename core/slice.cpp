/*
 * Carries a piece from the tap to its place on a circle. Move stores the target and sets canMove,
 * Update closes the distance frame by frame, and StopMovement attaches the piece, scores it, lets
 * the circle check itself and asks for the next piece. SpawnParticle stands apart from the flight
 * and works on the slices still attached to the piece.
 */
#include "core/slice.h"

#include <glm/geometric.hpp>

#include "core/circle.h"
#include "core/main_circle.h"
#include "core/play_feedback.h"
#include "core/score_manager.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/engine.h"
#include "engine/core/instantiate.h"
#include "sound/sfx.h"

namespace orv {

void Slice::Reflect(FieldList& f) {
  f.Add("explosionParticle", explosionParticle);
  f.Add("canMove", canMove);
  f.Add("targetPos", targetPos);
  f.Add("anim1", anim1);
  f.Add("anim2", anim2);
  f.Add("parentTransform", parentTransform);
}

void Slice::Move(glm::vec3 target, Animation* a1, Animation* a2, Transform* transf) {
  parentTransform = transf;
  targetPos = target;
  anim1 = a1;
  anim2 = a2;
  canMove = true;
  Sfx::Play(Sfx::SliceWhoosh, 0.7f, 1.0f);
}

// The flight ignores frame time and time scale: it takes a fixed number of frames, paused or not.
void Slice::Update() {
  if (!canMove) return;
  Transform* t = transform();
  const glm::vec3 p = t->position();
  // Each frame leaves 82 % of the distance, so the target is approached but not reached;
  // LandingDistance ends the flight. From 5 units away that happens on the 24th frame.
  const glm::vec3 next = p + (targetPos - p) * FlightFraction;
  t->SetPosition(next);
  if (glm::distance(next, targetPos) < LandingDistance) StopMovement();
}

void Slice::StopMovement() {
  // Cleared first, so the next Update cannot land the piece again.
  canMove = false;
  Transform* t = transform();
  t->SetPosition(targetPos);
  // Must come before CheckFullSlices, because a circle's landed pieces are its children.
  t->SetParent(parentTransform.Get(), true);
  if (anim1) anim1->Play();
  Circle::PlayPulse(anim2.Get());
  Sfx::Play(Sfx::SlicePlace, 1.0f, 1.0f);
  PlayFeedback::ScoreFrom(targetPos);
  // One point per slice: a piece of three slices passes 3.
  if (ScoreManager* sm = FindObjectOfType<ScoreManager>())
    sm->IncrementScore(t->childCount(), false);
  Circle* circle = parentTransform ? parentTransform->GetComponent<Circle>() : nullptr;
  if (circle) {
    circle->isActive = true;
    circle->CheckFullSlices();
  }
  t->SetLocalScale(glm::vec3(1, 1, 1));
  if (MainCircle* mc = FindObjectOfType<MainCircle>()) mc->Spawn();
}

// With canScore false the slices only burst. Scoring does not depend on the effect template, so
// points are counted even when none is set.
void Slice::SpawnParticle(bool canScore) {
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    if (explosionParticle) {
      GameObject* effect = Instantiate(explosionParticle.Get(), t->GetChild(i)->position(), 0.0f);
      if (auto* emitter = effect->GetComponent<ParticleEmitter>())
        emitter->SetStartColor(explosionColor);
      Destroy(effect, 1.0f);
    }
    if (canScore) {
      PlayFeedback::ScoreFrom(t->GetChild(i)->position());
      if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) sm->IncrementScore(1, true);
    }
  }
}

}  // namespace orv
