// Animation: the animation player. Plays its default clip on the object it sits on: the scale,
// rotation and position tracks drive the transform's local values, the colour tracks drive the
// first component implementing AnimatedColorTarget, else the object's SpriteRenderer.
//
//   Play()   a stopped player starts from 0; a playing one carries on (no rewind)
//   Stop()   stops and rewinds; the object keeps the values last applied
//   end      a non-looping clip stops at its end with its last values applied; a looping one wraps
//
// Play applies the clip's values at its time at once. The clip advances in Update by
// Time::deltaTime() (scaled), except in the frame Play was called in, so the frame a clip
// starts always shows time 0 whichever order the components update in. With playAutomatically
// the player plays when enabled (or at Start, when the clip was set only after enabling).
#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace orv {

class AnimatedColorTarget;

class Animation : public Component {
  ORV_COMPONENT(Animation)

 public:
  AssetPtr<AnimationClip> clip;   // the default clip
  bool playAutomatically = true;  // play when enabled

  void Reflect(FieldList& fields) override;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }  // seconds into the clip, 0 when stopped

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Apply(const AnimationClip& c, float t) const;
  void ApplyColor(const AnimationClip& c, float t) const;

  bool playing_ = false;
  float time_ = 0;
  double playedAt_ = -1;          // Time::timeAsDouble() when Play started the clip
  bool autoPlayPending_ = false;  // enabled with playAutomatically but no clip yet
};

}  // namespace orv
