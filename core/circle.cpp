#include "core/circle.h"

#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/play_feedback.h"
#include "core/score_manager.h"
#include "core/slice.h"
#include "effects/space_fx.h"
#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "progress/vibration.h"
#include "sound/sfx.h"

namespace orv {

void Circle::Reflect(FieldList& f) {
  f.Add("neighbours", neighbours);
  f.Add("mainCircleTransform", mainCircleTransform);
  f.Add("startPosition", startPosition);
  f.Add("anim", anim);
  f.Add("circlePulseAnim", circlePulseAnim);
  f.Add("fullSlicesCount", fullSlicesCount);
  f.Add("isActive", isActive);
  f.Add("isEmpty", isEmpty);
}

// The slots exist from creation, so a board test before this circle's first frame sees them free.
void Circle::Awake() { isEmpty.assign(SlotCount, true); }

void Circle::Start() {
  startPosition = transform()->position();
  anim = GetComponent<Animation>();
  Transform* middle = transform()->Find("MiddleCircle");
  Transform* pulse = middle ? middle->GetChild(0) : nullptr;
  circlePulseAnim = pulse ? pulse->GetComponent<Animation>() : nullptr;
  pulseRenderer = pulse ? pulse->GetComponent<SpriteRenderer>() : nullptr;
  isEmpty.assign(SlotCount, true);
  GameObject* centre = GameObject::FindWithTag("MainCircle");
  mainCircleTransform = centre ? centre->transform() : nullptr;
}

// A resting ring is fully transparent: with its renderer disabled the frame neither collects nor
// sorts it. Play turns it on again (PlayPulse) in the frame it starts.
void Circle::LateUpdate() {
  SpriteRenderer* ring = pulseRenderer.Get();
  // Zero alpha alone is not enough: a pulse that has just started can still be transparent, so a
  // playing one keeps its renderer.
  if (ring && ring->enabled() && ring->color.a <= 0 &&
      !(circlePulseAnim && circlePulseAnim->isPlaying()))
    ring->SetEnabled(false);
}

void Circle::PlayPulse(Animation* pulse) {
  if (!pulse) return;
  if (auto* ring = pulse->GetComponent<SpriteRenderer>()) ring->SetEnabled(true);
  pulse->Play();
}

bool Circle::Fits(int slot, int count) const {
  if (isEmpty.size() != SlotCount) return false;
  // SlotIndex gives 0 to 5 and a piece holds 1 to 3 slices (content checks it): anything else
  // would index past the ring.
  ORV_ASSERT(slot >= 0 && slot < SlotCount && count >= 0 && count <= SlotCount,
             "a piece's slot or size lies outside the ring", false);
  for (int j = 0; j < count; ++j)
    if (!isEmpty[static_cast<std::size_t>((slot + j) % SlotCount)]) return false;
  return true;
}

void Circle::OnTap() {
  Transform* centre = mainCircleTransform.Get();
  if (SpaceFX::Warping || !isActive || !centre || centre->childCount() < 2) return;
  Transform* piece = centre->GetChild(1);
  const int s = MainCircle::SlotIndex(piece);
  const int n = piece->childCount();
  if (!Fits(s, n)) {
    Sfx::Play(Sfx::NoFit, 1.0f, 1.0f);
    Vibration::Refused();
    PlayFeedback::Refused(*this, s, n);
    return;
  }
  for (int j = 0; j < n; ++j) isEmpty[static_cast<std::size_t>((s + j) % SlotCount)] = false;
  fullSlicesCount += n;
  // Under the camera the piece follows the camera shake while it flies.
  GameObject* camera = GameObject::FindWithTag("MainCamera");
  piece->SetParent(camera ? camera->transform() : nullptr, true);
  if (auto* slice = piece->GetComponent<Slice>())
    slice->Move(startPosition, anim.Get(), circlePulseAnim.Get(), transform());
  isActive = false;
}

void Circle::CheckFullSlices() {
  if (fullSlicesCount != SlotCount) return;
  Sfx::Play(Sfx::CircleComplete, 0.8f, 1.0f);
  Sfx::Play(Sfx::Explosion, 1.0f, 1.0f);
  // This circle and the neighbours that burst with it, holding pieces: the pulse grows with
  // them, and two or more make a combo.
  int bursting = 1;
  for (std::size_t i = 0; i < 2 && i < neighbours.size(); ++i)
    if (GameObject* n = neighbours[i].Get())
      if (auto* c = n->GetComponent<Circle>(); c && c->fullSlicesCount > 0) ++bursting;
  Vibration::Clear(bursting);
  ResetSlices(true);
  ResetNeighbours();
  PlayFeedback::Cleared(bursting, transform()->position());
}

// With canScore false, as GameManager uses it for a revive, the circle is emptied without paying a
// token or bursting.
void Circle::ResetSlices(bool canScore) {
  PlayPulse(circlePulseAnim.Get());
  if (anim) anim->Play();
  Transform* t = transform();
  for (int i = FixedChildren; i < t->childCount(); ++i) {
    GameObject* piece = t->GetChild(i)->gameObject();
    if (auto* slice = piece->GetComponent<Slice>()) slice->SpawnParticle(canScore);
    // The delay leaves the pieces in the child list during this loop, so the indexes stay valid.
    Destroy(piece, 0.1f);
  }
  isEmpty.assign(SlotCount, true);
  fullSlicesCount = 0;
  if (!canScore) return;
  if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) {
    if (!sm->GameIsOver()) PlayFeedback::TokenFrom(t->position());
    sm->IncrementToken(1);
  }
  if (SpaceFX* fx = SpaceFX::Instance()) fx->Burst(t->position(), Slice::explosionColor, 22, 1.0f);
}

void Circle::ResetNeighbours() {
  for (std::size_t i = 0; i < 2 && i < neighbours.size(); ++i)
    if (GameObject* n = neighbours[i].Get())
      if (auto* c = n->GetComponent<Circle>()) c->ResetSlices(true);
  if (SpaceFX* fx = SpaceFX::Instance()) fx->Shake(0.15f);
  // ContinuePlaying also resets gameIsOver and enables the centre circle, so a clear puts the run
  // back in play even after it had ended.
  if (GameManager* gm = FindObjectOfType<GameManager>()) gm->ContinuePlaying();
}

}  // namespace orv
