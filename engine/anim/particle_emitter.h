// ParticleEmitter: a short burst of sprite particles flying out from the object in random
// directions (drawn through the global Random, so a seed gives the same burst every run).
//
// Play() asks for a burst; it is emitted at the emitter's next Update, at the emitter's world
// position, so a start colour set right after the object was created (its enable step runs
// inside Instantiate) still colours it. With playOnAwake the emitter plays when enabled.
// startColor colours particles at emission only: particles already alive keep theirs.
// Particles live in world space (they do not follow the emitter once emitted) and are simulated
// in Update on scaled time, split into equal sub-steps no longer than
// Time::maximumParticleDeltaTime(); a particle is drawn as one world quad, its size going from
// sizeStart to sizeEnd over its life and, with fadeOut, its alpha to 0. Storage grows only when
// a burst is emitted: simulating and drawing never allocate.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/render/world_drawable.h"

namespace orv {

class ParticleEmitter : public Component, public WorldDrawable {
  ORV_COMPONENT(ParticleEmitter)

 public:
  struct Particle {
    glm::vec2 position;  // world units
    glm::vec2 velocity;  // world units/s
    float z;             // world z, fixed at emission
    float age;           // seconds
    float lifetime;      // seconds
    Color color;         // startColor at emission
  };

  AssetPtr<Sprite> sprite;       // null: solid square particles
  int burstCount = 24;           // particles per burst
  float lifetime = 0.6f;         // seconds
  float lifetimeRandom = 0.15f;  // seconds: each lifetime is lifetime ± up to this
  float speedMin = 1.5f;         // world units/s
  float speedMax = 4.0f;         // world units/s
  float sizeStart = 0.25f;       // world units, at emission
  float sizeEnd = 0.05f;         // world units, at the end of life
  Color startColor = White;      // given to particles as they are emitted
  glm::vec2 gravity{0, 0};       // world units/s²
  float drag = 0;                // 1/s: speed falls as e^(−drag·t)
  int sortingOrder = 0;
  bool playOnAwake = true;  // play when enabled
  bool fadeOut = true;      // alpha falls to 0 over each particle's life

  void Reflect(FieldList& fields) override;

  void SetStartColor(const Color& color) { startColor = color; }
  // A burst of burstCount particles at the next Update.
  void Play();
  // Cancels a burst not yet emitted; particles alive fly on.
  void Stop();
  // Removes every particle alive (a pending burst stays pending).
  void Clear();
  // Emits `count` particles now, at the emitter's world position.
  void Emit(int count);

  bool IsAlive() const { return burstPending_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  int lastSubSteps() const { return lastSubSteps_; }  // sub-steps of the last Update

  // How many equal sub-steps simulate `dt` seconds with none longer than `maxStep`.
  static int SubStepCount(float dt, float maxStep);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void CollectQuads(std::vector<WorldQuad>& out) const override;

 private:
  void Simulate(float dt);

  std::vector<Particle> particles_;
  bool burstPending_ = false;
  int lastSubSteps_ = 0;
};

}  // namespace orv
