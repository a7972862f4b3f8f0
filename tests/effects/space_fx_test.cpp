// The effect host: camera shake, sprite pool, bursts, its sounds and helpers.
#include <cmath>
#include <numbers>
#include <set>

#include <glm/geometric.hpp>

#include "tests/support/fx_scene.h"

namespace orv::test {
namespace {

// Boots a small scene through the shared fixture, triggers the effect host directly and steps
// frames to compare camera, sprites and sounds with values worked out in the tests. Bursts take
// sprites from the host's pool, animate them for 0.75 s of game time and hand them back, whereas
// the shake runs on real time. Frame counts therefore stand for times: 48 frames of 1/64 s are
// exactly one burst. Areas, clips and saved settings have to be in place before Boot, and the
// generator is seeded right before the burst it must predict.
constexpr double Dt = 1.0 / 64.0;  // exact in binary, so summed times are exact too

// Ignores z, which the shake must leave alone and which is checked separately.
float Distance2D(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a - b)); }

// ======================================================================== shake

TEST_F(FxScene, ShakeRaisesButNeverLowers) {
  Boot();
  fx()->shakeStrength = 0.3f;
  fx()->Shake(0.1f);
  EXPECT_FLOAT_EQ(fx()->shakeStrength, 0.3f);
  fx()->Shake(0.5f);
  EXPECT_FLOAT_EQ(fx()->shakeStrength, 0.5f);
}

// Real time drives the shake, so it settles the same way with the game paused.
TEST_F(FxScene, ShakeJittersWithinItsStrengthAndReturnsExactlyHomeAlsoWhilePaused) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    Boot();
    const glm::vec3 home = fx()->cameraHome;
    EXPECT_EQ(home, camera()->transform()->position());
    if (paused) Time::SetTimeScale(0);
    fx()->Shake(0.35f);
    bool moved = false;
    int frames = 0;
    for (; frames < 60; ++frames) {
      // Read before the frame, because the frame itself lowers the strength and the jitter may
      // still use the old value.
      const float before = fx()->shakeStrength;
      engine->Frame(1.0 / 60.0);
      const glm::vec3 p = camera()->transform()->position();
      EXPECT_LE(Distance2D(p, home), before + 1e-6f);
      EXPECT_EQ(p.z, home.z);
      moved |= p != home;
      if (p == home) break;
    }
    EXPECT_TRUE(moved);
    // 0.35 / 1.6 ≈ 0.22 s of jitter, then one frame to land exactly at home.
    EXPECT_EQ(frames + 1, 15);
    EXPECT_EQ(fx()->shakeStrength, 0.0f);
    Time::SetTimeScale(1);
  }
}

// ======================================================================== pool and bursts

TEST_F(FxScene, PoolGrowsToTheLargestUseAndIsReused) {
  Boot();
  fx()->Burst({0, 0, 0}, Color(1, 0, 0, 1), 22, 1);
  // PooledCount covers sprites in use as well as idle ones, while pool holds just the idle ones:
  // 23 and 0 during a burst, 23 and 23 after it.
  EXPECT_EQ(fx()->PooledCount(), 23);  // 22 sparks and the ring
  EXPECT_EQ(ActiveFx().size(), 23u);
  Frames(48);  // 0.75 s
  EXPECT_EQ(IdleFx(), 23);
  EXPECT_EQ(fx()->pool.size(), 23u);

  fx()->Burst({0, 0, 0}, Color(1, 0, 0, 1), 22, 1);
  EXPECT_EQ(fx()->PooledCount(), 23);  // all reused
  EXPECT_TRUE(fx()->pool.empty());

  // A second burst in the same frame needs sprites of its own.
  fx()->Burst({1, 0, 0}, Color(0, 1, 0, 1), 22, 1);
  const std::vector<SpriteRenderer*> active = ActiveFx();
  // The set drops duplicates, so 46 entries prove that no sprite serves both bursts.
  EXPECT_EQ(std::set<SpriteRenderer*>(active.begin(), active.end()).size(), 46u);
  EXPECT_EQ(fx()->PooledCount(), 46);
  Frames(48);
  EXPECT_EQ(IdleFx(), 46);
  EXPECT_EQ(fx()->pool.size(), 46u);
  for (const auto& sr : fx()->pool) EXPECT_FALSE(sr->gameObject()->activeSelf());
}

TEST_F(FxScene, BurstWithoutSparksShowsTheRingGrowingAndFadingFor075Seconds) {
  Boot();
  Frames(1);
  fx()->Burst({1, 2, 0}, Color(0.2f, 0.4f, 0.6f, 1), 0, 1);
  ASSERT_EQ(ActiveFx().size(), 1u);
  SpriteRenderer* ring = ActiveFx()[0];
  EXPECT_EQ(ring->sortingOrder, 29);
  EXPECT_EQ(ring->sprite.Get(), fx()->ring.Get());
  EXPECT_EQ(ring->transform()->position(), glm::vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(ring->transform()->localScale().x, 0.6f);
  EXPECT_FLOAT_EQ(ring->color.a, 0.8f);

  Frames(16);  // t = 0.25, u = 1/3
  // The growth eases out as 1 − (1 − u)², here 5/9, so the ring has gone from 0.6 to about 2.04,
  // while the alpha falls linearly to two thirds of 0.8.
  EXPECT_NEAR(ring->transform()->localScale().x, 0.6f + 2.6f * (1 - 4.0f / 9.0f), 1e-5f);
  EXPECT_NEAR(ring->color.a, 0.8f * 2.0f / 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ring->color.r, 0.2f);

  Frames(31);  // t = 0.734375: still there
  EXPECT_TRUE(ring->gameObject()->activeSelf());
  Frames(1);  // t = 0.75: back in the pool
  EXPECT_FALSE(ring->gameObject()->activeSelf());
  EXPECT_EQ(fx()->pool.size(), 1u);
}

TEST_F(FxScene, BurstPowerScalesTheRing) {
  Boot();
  Frames(1);
  fx()->Burst({0, 0, 0}, Color(1), 0, 2);
  SpriteRenderer* ring = ActiveFx()[0];
  Frames(32);  // u = 2/3
  // Power doubles the final size from 3.2 to 6.4 but not the starting 0.6; at u = 2/3 the ring has
  // covered 8/9 of that span, about 5.76.
  EXPECT_NEAR(ring->transform()->localScale().x, 0.6f + (6.4f - 0.6f) * (1 - 1.0f / 9.0f), 1e-4f);
}

// Per spark the generator is drawn in the order angle, speed, size, colour fraction, spin.
TEST_F(FxScene, SparkTakesItsRandomValuesInOrderAndFollowsItsCurves) {
  Boot();
  Frames(1);
  // Seeded after start-up, so nothing drawn there can shift the sequence; the second generator
  // then repeats the spark's five draws. Reordering the draws below would change each expected
  // value.
  engine->random().Seed(1234);
  RandomGenerator expected(1234);
  const float angle = expected.Range(0.0f, 2 * std::numbers::pi_v<float>);
  const float speed = expected.Range(2.5f, 7.0f) * 1.5f;
  const float size = expected.Range(0.18f, 0.45f) * 1.5f;
  const float fraction = expected.Range(0.0f, 1.0f) * 0.6f;
  const float spin = expected.Range(-360.0f, 360.0f);
  const Color color(0.2f, 0.5f, 0.8f, 0.5f);
  const glm::vec3 origin(0.5f, -1, 0);
  fx()->Burst(origin, color, 1, 1.5f);

  SpriteRenderer* spark = nullptr;
  // Sparks sort at 30 and the ring at 29, which tells them apart among the active sprites.
  for (SpriteRenderer* sr : ActiveFx())
    if (sr->sortingOrder == 30) spark = sr;
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->sprite.Get(), fx()->sparkle.Get());
  const glm::vec3 velocity = glm::vec3(std::cos(angle), std::sin(angle), 0) * speed;
  const float dt = static_cast<float>(Dt);
  // The first step runs in the frame of the call, at u = 0.
  glm::vec3 p = origin + velocity * dt;
  EXPECT_NEAR(glm::length(spark->transform()->position() - p), 0, 1e-5f);
  EXPECT_NEAR(spark->transform()->localScale().x, size, 1e-6f);
  // Rotation is read back within 0 to 360, so a negative spin wraps: −360 degrees a second gives
  // −5.625 after one frame, read as 354.375.
  EXPECT_NEAR(spark->transform()->rotation(), std::fmod(spin * dt + 360.0f, 360.0f), 1e-3f);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(spark->color[c], color[c] + (1 - color[c]) * fraction, 1e-6f);
  // The burst colour has alpha 0.5, yet a spark starts fully opaque: only the colour channels are
  // taken over.
  EXPECT_FLOAT_EQ(spark->color.a, 1);

  // At t = 0.375 (u = 0.5): slowed to half speed, shrunk and faded by 1 − u².
  float t = 0;
  // Repeats the motion frame by frame, since a closed formula would differ from the summed steps.
  // Time advances before each move, and the step at u = 0 is already in p.
  for (int i = 0; i < 24; ++i) {
    t += dt;
    p += velocity * dt * (1 - t / 0.75f);
  }
  Frames(24);
  EXPECT_NEAR(glm::length(spark->transform()->position() - p), 0, 1e-4f);
  EXPECT_NEAR(spark->transform()->localScale().x, size * 0.75f, 1e-5f);
  EXPECT_NEAR(spark->color.a, 0.75f, 1e-5f);
}

TEST_F(FxScene, BurstFreezesWhilePausedAndResumesWhereItStopped) {
  Boot();
  Frames(1);
  fx()->Burst({0, 0, 0}, Color(1), 3, 1);
  Frames(16);
  const std::vector<SpriteRenderer*> live = ActiveFx();
  ASSERT_EQ(live.size(), 4u);
  std::vector<glm::vec3> scales, positions;
  for (SpriteRenderer* sr : live)
    scales.push_back(sr->transform()->localScale()),
        positions.push_back(sr->transform()->position());

  Time::SetTimeScale(0);
  // That is over 1.5 s of paused frames, twice a burst's life. Afterwards 31 + 1 frames complete
  // the 16 run before the pause to 48, so the burst ends on time.
  Frames(100);
  for (std::size_t i = 0; i < live.size(); ++i) {
    EXPECT_EQ(live[i]->transform()->localScale(), scales[i]);
    EXPECT_EQ(live[i]->transform()->position(), positions[i]);
  }
  Time::SetTimeScale(1);
  Frames(31);
  EXPECT_EQ(ActiveFx().size(), 4u);
  Frames(1);
  EXPECT_TRUE(ActiveFx().empty());
}

// ======================================================================== sound

TEST_F(FxScene, EachBurstPlaysTheSparkleWhenTheExplosionClipIsMissing) {
  Boot();
  // Discards what start-up played, leaving only the bursts' sounds for the comparison.
  Sounds();
  fx()->Burst({0, 0, 0}, Color(1), 5, 1);
  fx()->Burst({0, 0, 0}, Color(1), 5, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Sparkle@0.50", "Sparkle@0.50"}));
}

TEST_F(FxScene, BurstIsSilentWhenTheExplosionClipExists) {
  WriteSfx("sfx_explosion");
  Boot();
  Sounds();
  fx()->Burst({0, 0, 0}, Color(1), 5, 1);
  // The list must be empty: the burst plays neither its sparkle nor the explosion clip.
  EXPECT_EQ(Sounds(), std::vector<std::string>{});
}

TEST_F(FxScene, WithSoundSwitchedOffTheHostStaysSilent) {
  WriteChain({0});
  SaveSystem::SetSoundOn(false);
  Boot();
  Frames(1);  // the game's sound check
  ASSERT_FALSE(audioManager()->soundIsOn);
  Sounds();
  fx()->Burst({0, 0, 0}, Color(1), 5, 1);
  fx()->Warp(Areas::All().empty() ? nullptr : Areas::All()[0], nullptr, nullptr);
  // Read without stepping a frame, so this covers the sounds the two calls make at once.
  EXPECT_EQ(Sounds(), std::vector<std::string>{});
}

// ======================================================================== helpers

TEST_F(FxScene, CoverScaleCoversTheViewWithATwoPercentMargin) {
  Boot();
  ASSERT_FLOAT_EQ(camera()->orthographicSize, 6.35f);  // 9:16
  // The view is twice the orthographic size high, 12.7, and 9/16 of that wide, about 7.14. The
  // larger ratio decides: the 4 x 3 picture needs 12.7 / 3, not 7.14 / 4, giving about 4.32 with
  // the margin.
  const float w = 12.7f * 0.5625f, h = 12.7f;
  struct Case {
    const char* sprite;
    float scale;
  };
  const Case cases[] = {{"Backgrounds/start", 1.02f * std::max(w / 7.2f, h / 12.8f)},
                        {"Backgrounds/wide", 1.02f * std::max(w / 4.0f, h / 3.0f)},
                        {"Planets/round", 1.02f * std::max(w / 2.56f, h / 2.56f)}};
  for (const Case& c : cases) {
    const glm::vec3 s = fx()->CoverScale(Resources::Load<Sprite>(c.sprite).get());
    EXPECT_NEAR(s.x, c.scale, 1e-5f) << c.sprite;
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(s.z, 1);
  }
  // With no sprite there is no size to divide by, so the scale stays neutral.
  EXPECT_EQ(fx()->CoverScale(nullptr), glm::vec3(1));
}

TEST_F(FxScene, CreationLoadsTheSpritesAndPutsTheBackgroundAtTheBack) {
  SpaceFX::Warping = true;  // as a warp cut off by a reload leaves it
  Boot();
  EXPECT_TRUE(fx()->sparkle && fx()->glow && fx()->ring && fx()->streak);
  EXPECT_EQ(bg()->sortingOrder, -20);
  EXPECT_FALSE(SpaceFX::Warping);
  ASSERT_NE(fx()->audioSource.Get(), nullptr);
  EXPECT_FALSE(fx()->audioSource->playOnAwake());
  EXPECT_EQ(fx()->audioSource->gameObject(), fx()->gameObject());
}

}  // namespace
}  // namespace orv::test
