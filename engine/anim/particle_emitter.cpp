#include "engine/anim/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace orv {

namespace {
constexpr float TwoPi = 6.28318530717958647692f;
constexpr float MinLifetime = 0.01f;  // seconds: a particle is drawn at least once
constexpr int MaxSubSteps = 64;       // guards against a near-zero particle step setting
}  // namespace

void ParticleEmitter::Reflect(FieldList& fields) {
  fields.Add("sprite", sprite);
  fields.Add("burstCount", burstCount);
  fields.Add("lifetime", lifetime);
  fields.Add("lifetimeRandom", lifetimeRandom);
  fields.Add("speedMin", speedMin);
  fields.Add("speedMax", speedMax);
  fields.Add("sizeStart", sizeStart);
  fields.Add("sizeEnd", sizeEnd);
  fields.Add("startColor", startColor);
  fields.Add("gravity", gravity);
  fields.Add("drag", drag);
  fields.Add("sortingOrder", sortingOrder);
  fields.Add("playOnAwake", playOnAwake);
  fields.Add("fadeOut", fadeOut);
}

// ======================================================================== control

void ParticleEmitter::Play() { burstPending_ = true; }
void ParticleEmitter::Stop() { burstPending_ = false; }
void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
  if (count <= 0) return;
  particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
  const glm::vec3 origin = transform()->position();
  const float lo = std::min(speedMin, speedMax);
  const float hi = std::max(speedMin, speedMax);
  for (int i = 0; i < count; ++i) {
    // Fixed draw order per particle (direction, speed, lifetime) keeps seeded runs identical.
    const float angle = Random::Range(0.0f, TwoPi);
    const float speed = Random::Range(lo, hi);
    const float spread = Random::Range(-lifetimeRandom, lifetimeRandom);
    Particle p;
    p.position = glm::vec2(origin);
    p.velocity = glm::vec2(std::cos(angle), std::sin(angle)) * speed;
    p.z = origin.z;
    p.age = 0;
    p.lifetime = std::max(MinLifetime, lifetime + spread);
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleEmitter::OnEnable() {
  AttachToWorld(engine());
  if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
  DetachFromWorld();
  particles_.clear();
}

// ======================================================================== simulation

int ParticleEmitter::SubStepCount(float dt, float maxStep) {
  if (!(dt > 0)) return 0;
  if (!(maxStep > 0)) return 1;
  // The small slack keeps 0.06 / 0.03 at 2 steps despite rounding in the division.
  const float n = std::ceil(dt / maxStep - 1e-4f);
  return std::clamp(static_cast<int>(n), 1, MaxSubSteps);
}

void ParticleEmitter::Update() {
  Simulate(Time::deltaTime());
  // Emitted after simulating: a new particle shows at the emitter in the frame it is born.
  if (burstPending_) {
    burstPending_ = false;
    Emit(burstCount);
  }
}

void ParticleEmitter::Simulate(float dt) {
  lastSubSteps_ = particles_.empty() ? 0 : SubStepCount(dt, Time::maximumParticleDeltaTime());
  if (lastSubSteps_ == 0) return;
  const float h = dt / static_cast<float>(lastSubSteps_);
  const float keep = drag > 0 ? std::exp(-drag * h) : 1.0f;
  const glm::vec2 dv = gravity * h;
  for (int step = 0; step < lastSubSteps_; ++step) {
    for (Particle& p : particles_) {
      if (p.age >= p.lifetime) continue;
      p.age += h;
      p.velocity = (p.velocity + dv) * keep;
      p.position += p.velocity * h;
    }
  }
  // Stable compaction in place: drawing order among particles stays their emission order.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

// ======================================================================== drawing

void ParticleEmitter::CollectQuads(std::vector<WorldQuad>& out) const {
  if (particles_.empty() || !isActiveAndEnabled()) return;
  const Sprite* s = sprite.Get();
  if (s && s->image.Empty()) s = nullptr;
  // A particle's size is the larger side of its sprite, or the side of a solid square.
  const glm::vec2 b = s ? s->boundsSize() : glm::vec2(1);
  const float unit = std::max(b.x, b.y);
  for (const Particle& p : particles_) {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float size = sizeStart + (sizeEnd - sizeStart) * f;
    WorldQuad& q = out.emplace_back();
    q.sprite = s;
    q.world = glm::translate(glm::mat4(1.0f), glm::vec3(p.position, p.z));
    if (s)
      q.world = glm::scale(q.world, glm::vec3(size / unit, size / unit, 1));
    else
      q.size = glm::vec2(size);
    q.color = p.color;
    if (fadeOut) q.color.a *= 1 - f;
    q.sortingOrder = sortingOrder;
    q.z = p.z;
    q.order = drawOrder();
  }
}

}  // namespace orv
