/*
 * Runs particle emitters through an engine with injected frame times and checks their bursts,
 * random draws, sub-stepped motion, colours and quads. A burst is only pending after creation or
 * Play and is emitted in the next update, so a test can still change settings before its first
 * frame. The particles do not move or age in the frame that emits them, which is why many tests
 * spend one short frame on emission and measure from the frame after it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "anim_test_support.h"
#include "engine/anim/particle_emitter.h"
#include "engine/core/instantiate.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"

namespace orv::test {
namespace {

// The object is live at once with its burst pending; callers adjust the returned emitter before
// they run a frame.
ParticleEmitter* MakeEmitter(glm::vec3 at = {0, 0, 0}) {
  auto* go = GameObject::Create("Burst");
  go->transform()->SetPosition(at);
  return go->AddComponent<ParticleEmitter>();
}

TEST(ParticleEmitter, BurstsOnItsFirstUpdateAtItsWorldPosition) {
  AnimEngine e;
  auto* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({1, 2, 0});
  auto* go = GameObject::Create("Burst", parent->transform());
  // Added to the parent's (1, 2, 0) this gives (1.5, 2, 3), so particles placed from the local
  // position alone would fail the checks below.
  go->transform()->SetLocalPosition({0.5f, 0, 3});
  auto* emitter = go->AddComponent<ParticleEmitter>();  // playOnAwake: enabled, not yet emitted
  EXPECT_TRUE(emitter->IsAlive());
  EXPECT_EQ(emitter->particleCount(), 0);
  e.Frames(1, 1.0 / 60);
  ASSERT_EQ(emitter->particleCount(), 24);
  for (const auto& p : emitter->particles()) {
    EXPECT_EQ(p.position, glm::vec2(1.5f, 2));
    EXPECT_FLOAT_EQ(p.z, 3);
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, emitter->speedMin - 1e-4f);
    EXPECT_LE(speed, emitter->speedMax + 1e-4f);
    EXPECT_NEAR(p.lifetime, emitter->lifetime, emitter->lifetimeRandom + 1e-6f);
  }
  // No further bursts; the particles spread out, then all die.
  e.Frames(1, 0.25);
  EXPECT_EQ(emitter->particleCount(), 24);
  EXPECT_NE(emitter->particles()[0].position, glm::vec2(1.5f, 2));
  // Together with the frame above, the particles would reach an age of 1.25 s, past the longest
  // life the default settings give.
  e.Frames(4, 0.25);
  EXPECT_EQ(emitter->particleCount(), 0);
  EXPECT_FALSE(emitter->IsAlive());

  // Without playOnAwake nothing happens until Play.
  auto* idle = GameObject::Create("Idle");
  // Deactivated before the component is added: on a live object the burst is already pending when
  // AddComponent returns, as IsAlive showed above, so clearing playOnAwake afterwards would come
  // too late.
  idle->SetActive(false);
  auto* quiet = idle->AddComponent<ParticleEmitter>();
  quiet->playOnAwake = false;
  quiet->burstCount = 5;
  idle->SetActive(true);
  e.Frames(2, 0.25);
  EXPECT_EQ(quiet->particleCount(), 0);
  quiet->Play();
  e.Frames(1, 0.25);
  EXPECT_EQ(quiet->particleCount(), 5);
}

// Positions and velocities of a burst emitted under `seed`.
std::vector<ParticleEmitter::Particle> BurstUnderSeed(std::uint64_t seed) {
  AnimEngine e;
  // Seeding must come before the first frame, because the burst takes its random numbers when it
  // is emitted. The particles are returned as a copy, which outlives the engine of this call.
  Random::InitState(seed);
  auto* emitter = MakeEmitter();
  // One frame emits and two move the particles, so comparing positions covers the motion as well
  // as the draws.
  e.Frames(3, 1.0 / 30);
  return emitter->particles();
}

TEST(ParticleEmitter, SameSeedSameBurst) {
  const auto a = BurstUnderSeed(42);
  const auto b = BurstUnderSeed(42);
  const auto c = BurstUnderSeed(43);
  ASSERT_EQ(a.size(), 24u);
  ASSERT_EQ(b.size(), a.size());
  // One differing velocity is enough, since single draws under two seeds could happen to agree.
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_EQ(a[i].lifetime, b[i].lifetime);
    differs = differs || a[i].velocity != c[i].velocity;
  }
  EXPECT_TRUE(differs);
}

TEST(ParticleEmitter, SubStepCountKeepsEveryStepWithinTheMaximum) {
  struct Case {
    float dt, maxStep;
    int steps;
  };
  // 0.1 / 0.03 is 3.33 and rounds up to 4. In float, 0.09 / 0.03 lands slightly above 3, yet must
  // count as 3, so plain rounding up would not do. A frame of 0 takes no steps, and a maximum of 0
  // means one step for the whole frame.
  const Case cases[] = {{0.1f, 0.03f, 4},  {0.06f, 0.03f, 2}, {0.09f, 0.03f, 3}, {0.03f, 0.03f, 1},
                        {0.01f, 0.03f, 1}, {0, 0.03f, 0},     {0.1f, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(ParticleEmitter::SubStepCount(c.dt, c.maxStep), c.steps)
        << c.dt << " / " << c.maxStep;
}

TEST(ParticleEmitter, SimulatesAFrameInSubStepsOfTheParticleStep) {
  AnimEngine e;
  Time::SetMaximumParticleDeltaTime(0.03f);
  auto* emitter = MakeEmitter();
  // With no starting speed and no spread in lifetime, gravity alone decides the result, and the
  // long life keeps the particles present throughout.
  emitter->speedMin = emitter->speedMax = 0;
  emitter->lifetime = 10;
  emitter->lifetimeRandom = 0;
  emitter->gravity = {0, -10};
  e.Frames(1, 0.01);  // emits
  e.Frames(1, 0.1);
  EXPECT_EQ(emitter->lastSubSteps(), 4);
  // Four steps of 0.025 s (velocity first, then position): y = −0.025 · (0.25 + 0.5 + 0.75 + 1).
  // One 0.1 s step would give −0.1, three of 1/30 s −0.0667, the exact curve −0.05.
  EXPECT_NEAR(emitter->particles()[0].position.y, -0.0625f, 1e-5f);
  // The final velocity is −10 · 0.1 = −1 for any number of steps; only the position reveals how
  // the frame was divided.
  EXPECT_NEAR(emitter->particles()[0].velocity.y, -1, 1e-5f);
  EXPECT_NEAR(emitter->particles()[0].age, 0.1f, 1e-6f);

  // At time scale 0 nothing moves.
  Time::SetTimeScale(0);
  e.Frames(1, 0.1);
  EXPECT_EQ(emitter->lastSubSteps(), 0);
  EXPECT_NEAR(emitter->particles()[0].position.y, -0.0625f, 1e-5f);
  Time::SetTimeScale(1);
}

TEST(ParticleEmitter, StartColourAppliesAtEmissionOnly) {
  AnimEngine e;
  // The colour is set right after creation, as the game does after copying a template.
  auto* templ = GameObject::Create("Template");
  templ->AddComponent<ParticleEmitter>()->burstCount = 3;
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  GameObject* copy = Instantiate(templ, glm::vec3(0), 0);  // enabled inside Instantiate
  auto* emitter = copy->GetComponent<ParticleEmitter>();
  emitter->SetStartColor(red);
  e.Frames(1, 0.01);
  ASSERT_EQ(emitter->particleCount(), 3);
  for (const auto& p : emitter->particles()) EXPECT_EQ(p.color, red);

  // A later change leaves the particles alive alone and colours the next burst.
  emitter->SetStartColor(blue);
  e.Frames(1, 0.01);
  for (const auto& p : emitter->particles()) EXPECT_EQ(p.color, red);
  emitter->Play();
  e.Frames(1, 0.01);
  // Play adds to the living particles instead of replacing them, and new ones go after the old:
  // indices 0 to 2 stay red, 3 to 5 are blue.
  ASSERT_EQ(emitter->particleCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(emitter->particles()[static_cast<std::size_t>(i)].color, i < 3 ? red : blue);
}

TEST(ParticleEmitter, DrawsOneQuadPerParticleWithoutAllocatingPerFrame) {
  AnimEngine e;
  auto* emitter = MakeEmitter({0, 0, 2});
  emitter->lifetime = 1;
  emitter->lifetimeRandom = 0;
  emitter->sizeStart = 0.4f;
  emitter->sizeEnd = 0.2f;
  emitter->sortingOrder = 7;
  emitter->startColor = Color(1, 1, 1, 0.8f);
  EXPECT_TRUE(emitter->attachedToWorld());
  e.Frames(1, 0.01);
  // Taken after the burst has filled the list, so a different address at the end would mean the
  // particles were moved to new storage.
  const auto* storage = emitter->particles().data();
  std::vector<WorldQuad> quads;
  // Room for 64 quads is more than the 24 needed, so any reallocation would have to come from the
  // emitter's own handling of the list.
  quads.reserve(64);
  const auto* quadStorage = quads.data();
  e.Frames(2, 0.25);  // half of each life gone
  emitter->CollectQuads(quads);
  ASSERT_EQ(quads.size(), 24u);
  const WorldQuad& q = quads[0];
  EXPECT_EQ(q.sprite, nullptr);
  EXPECT_NEAR(q.size.x, 0.3f, 1e-5f);   // halfway from 0.4 to 0.2
  EXPECT_NEAR(q.color.a, 0.4f, 1e-5f);  // fading: 0.8 × (1 − ½)
  EXPECT_EQ(q.sortingOrder, 7);
  EXPECT_FLOAT_EQ(q.z, 2);
  EXPECT_EQ(q.order, emitter->drawOrder());
  // Column 3 of the world matrix holds the translation, which is the particle's own position and
  // not the emitter's.
  EXPECT_EQ(glm::vec2(q.world[3]), emitter->particles()[0].position);

  // With a sprite the size goes into the matrix: a 50 px sprite at 100 px/unit is 0.5 units wide.
  emitter->sprite = Sprite::FromImage(Image::Blank(50, 25));
  // Clearing a vector keeps its capacity, so the storage check below still holds for the second
  // collection.
  quads.clear();
  emitter->CollectQuads(quads);
  EXPECT_NEAR(quads[0].world[0][0], 0.3f / 0.5f, 1e-5f);
  EXPECT_EQ(emitter->particles().data(), storage);
  EXPECT_EQ(quads.data(), quadStorage);

  // A disabled emitter leaves the world pass with its particles.
  emitter->SetEnabled(false);
  EXPECT_FALSE(emitter->attachedToWorld());
  // Disabling drops the particles at once, although they have half of their life left.
  EXPECT_EQ(emitter->particleCount(), 0);
}

TEST(ParticleEmitter, RenderSystemDrawsTheLivingParticles) {
  // Declared before the engine so that it is destroyed after it; the render system installed in
  // the engine draws through this backend.
  NullRenderBackend backend;
  AnimEngine e;
  RenderSystem& render = InstallRenderSystem(e.engine, backend);
  auto* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  auto* emitter = MakeEmitter();
  emitter->burstCount = 10;
  emitter->lifetime = 0.5f;
  emitter->lifetimeRandom = 0;
  e.Frames(1, 0.01);
  EXPECT_EQ(render.stats().quads, 10u);
  // 0.75 s is past the 0.5 s life, so dead particles must leave no quads behind.
  e.Frames(3, 0.25);
  EXPECT_EQ(render.stats().quads, 0u);
}

}  // namespace
}  // namespace orv::test
