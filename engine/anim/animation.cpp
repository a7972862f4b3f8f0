/*
 * Moves a clip's clock forward and writes the sampled values into the object's transform and
 * colour. Play, called directly or by OnEnable and Start, sets the clock to zero, and Update alone
 * advances it. Both write through Apply, which leaves the colour to ApplyColor. When OnEnable
 * finds no clip it leaves a pending flag for Start, which Play, Stop or OnDisable may clear first.
 */
#include "engine/anim/animation.h"

#include <cmath>

#include "engine/anim/animated_color_target.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

namespace orv {

void Animation::Reflect(FieldList& fields) {
  fields.Add("clip", clip);
  fields.Add("playAutomatically", playAutomatically);
}

// ======================================================================== control

void Animation::Play() {
  // Cleared before the early return, so a Play without a clip also cancels the automatic start
  // that Start would have made.
  autoPlayPending_ = false;
  if (!clip || playing_) return;
  playing_ = true;
  time_ = 0;
  playedAt_ = Time::timeAsDouble();
  Apply(*clip.Get(), 0);
}

void Animation::Stop() {
  autoPlayPending_ = false;
  playing_ = false;
  time_ = 0;
}

void Animation::OnEnable() {
  if (!playAutomatically) return;
  if (clip)
    Play();
  else
    autoPlayPending_ = true;
}

void Animation::Start() {
  // A clip given after the enable step (an object built in code) still plays automatically.
  if (autoPlayPending_ && playAutomatically) Play();
  autoPlayPending_ = false;
}

void Animation::OnDisable() { autoPlayPending_ = false; }

void Animation::Update() {
  if (!playing_) return;
  if (!clip) {  // the clip was taken away while playing
    Stop();
    return;
  }
  // The frame Play ran in shows time 0, whether this Update came before or after the call.
  if (Time::timeAsDouble() == playedAt_) return;
  const AnimationClip& c = *clip.Get();
  time_ += Time::deltaTime();
  if (time_ < c.length) {
    Apply(c, time_);
  } else if (c.loop) {
    // The remainder keeps the overshoot, so the loop does not drift: with length 2, a time of 2.03
    // goes on at 0.03.
    time_ = std::fmod(time_, c.length);
    Apply(c, time_);
  } else {
    Apply(c, c.length);
    playing_ = false;
    time_ = 0;
  }
}

// ======================================================================== applying values

void Animation::Apply(const AnimationClip& c, float t) const {
  Transform* tr = transform();
  if (!c.scale.empty()) {
    const glm::vec4 v = c.scale.Sample(t, c.ease);
    glm::vec3 s = tr->localScale();
    s.x = v.x;
    s.y = v.y;
    // A parsed two-value key holds 0 in z, and writing that would flatten the object, so z keeps
    // its current value.
    if (c.scale.components >= 3) s.z = v.z;
    tr->SetLocalScale(s);
  }
  if (!c.rotation.empty()) tr->SetLocalRotation(c.rotation.Sample(t, c.ease).x);
  if (!c.position.empty()) {
    const glm::vec4 v = c.position.Sample(t, c.ease);
    glm::vec3 p = tr->localPosition();
    p.x = v.x;
    p.y = v.y;
    if (c.position.components >= 3) p.z = v.z;
    tr->SetLocalPosition(p);
  }
  if (c.drivesColor()) ApplyColor(c, t);
}

void Animation::ApplyColor(const AnimationClip& c, float t) const {
  // The first component implementing the colour interface wins; a sprite renderer otherwise.
  AnimatedColorTarget* target = nullptr;
  for (const auto& component : gameObject()->components())
    if ((target = dynamic_cast<AnimatedColorTarget*>(component.get()))) break;
  SpriteRenderer* sprite = target ? nullptr : GetComponent<SpriteRenderer>();
  if (!target && !sprite) return;

  Color color;
  if (!c.color.empty()) {
    color = c.color.Sample(t, c.ease);
  } else {
    // An alpha track replaces only a, so the current colour is read back first and its r, g and b
    // survive.
    color = target ? target->GetAnimatedColor() : sprite->color;
    color.a = c.alpha.Sample(t, c.ease).x;
  }
  if (target)
    target->SetAnimatedColor(color);
  else
    sprite->color = color;
}

}  // namespace orv
