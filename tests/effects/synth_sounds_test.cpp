// The effect host's synthesised clips: exact lengths, fixed formulas, the same samples every time.
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/fx_scene.h"

namespace orv::test {
namespace {

// Renders the whoosh and the sparkle, copies out their samples and checks them against lengths,
// bounds and formulas. Some tests call the synthesis functions directly; one goes through two
// hosts in turn to show that a fresh host gives equal samples. Samples sizes its buffer from the
// clip's own length and channels, and the tests then index it as mono at 44100 Hz.
std::vector<float> Samples(const AudioClip& clip) {
  std::vector<float> out(static_cast<std::size_t>(clip.samples() * clip.channels()));
  EXPECT_TRUE(clip.GetData(out, 0));
  return out;
}

TEST(SynthSounds, ClipsHaveTheirExactLengthsAndFormat) {
  struct Case {
    std::shared_ptr<AudioClip> clip;
    const char* name;
    int samples;
  };
  // Lengths are seconds times 44100: 1.8 s gives 79380 samples and 0.5 s gives 22050.
  const Case cases[] = {{SpaceFX::SynthWhoosh(1.8f), "Whoosh", 79380},
                        {SpaceFX::SynthSparkle(0.5f), "Sparkle", 22050}};
  for (const Case& c : cases) {
    ASSERT_NE(c.clip, nullptr);
    EXPECT_EQ(c.clip->Name(), c.name);
    EXPECT_EQ(c.clip->samples(), c.samples);
    EXPECT_EQ(c.clip->channels(), 1);
    EXPECT_EQ(c.clip->frequency(), 44100);
    EXPECT_FALSE(c.clip->streamed());
    EXPECT_EQ(Samples(*c.clip)[0], 0.0f) << c.name;
  }
}

TEST_F(FxScene, TwoHostsMakeIdenticalClips) {
  Boot();
  EXPECT_EQ(fx()->whoosh, nullptr) << "made on first use, not at start-up";
  // These are copies, so they can still be compared after the second Boot.
  const std::vector<float> whoosh = Samples(*fx()->WhooshClip()),
                           sparkle = Samples(*fx()->BurstClip());
  Boot();
  EXPECT_EQ(Samples(*fx()->WhooshClip()), whoosh);
  EXPECT_EQ(Samples(*fx()->BurstClip()), sparkle);
  EXPECT_EQ(fx()->WhooshClip()->samples(), 79380);
  EXPECT_EQ(fx()->BurstClip()->samples(), 22050);
}

TEST(SynthSounds, WhooshIsNoiseSwellingOverALowToneThatAloneRemainsAtTheEnd) {
  const std::vector<float> s = Samples(*SpaceFX::SynthWhoosh(1.8f));
  const std::size_t n = s.size();
  // Measures the largest step between neighbouring samples: noise jumps, a low tone barely moves.
  // Starting at from + 1 keeps i - 1 inside the range.
  auto roughness = [&](std::size_t from, std::size_t to) {
    float most = 0;
    for (std::size_t i = from + 1; i < to; ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
  };
  // Noisy in the middle; only the falling low tone (at most 0.7 · 2π · 64 Hz / 44 100 per sample)
  // from x ≈ 0.77 on.
  EXPECT_GT(roughness(n * 30 / 100, n * 40 / 100), 0.02f);
  // The tone's steepest step is about 0.00638, so the limit leaves room for little else.
  EXPECT_LT(roughness(n * 78 / 100, n), 0.0065f);
  for (std::size_t i = n * 78 / 100; i < n; i += 97) {
    const float x = static_cast<float>(i) / static_cast<float>(n);
    EXPECT_LE(std::abs(s[i]), 0.7f * std::exp(-7 * (x - 0.45f)) + 1e-6f);
  }
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  // Without a lower bound on the peak, a nearly silent clip would pass the limits above.
  EXPECT_GT(peak, 0.2f);
}

TEST(SynthSounds, SparkleHoldsOnlyItsFirstNoteBefore50MsAndStaysBelow075) {
  const std::vector<float> s = Samples(*SpaceFX::SynthSparkle(0.5f));
  constexpr float Pi = std::numbers::pi_v<float>;
  // Sample 2205 is 0.05 s, where the second note enters, so the loop stops just before it.
  for (int i = 1; i < 2205; i += 37) {
    const float t = static_cast<float>(i) / 44100.0f;
    EXPECT_NEAR(s[static_cast<std::size_t>(i)],
                0.25f * std::sin(2 * Pi * 1318.5f * t) * std::exp(-9 * t), 1e-6f)
        << i;
  }
  // The second and third notes enter at 0.05 and 0.1 s.
  const float t = 3000.0f / 44100.0f;
  // At 0.068 s two notes sound. The second fades from its own entry, but its sine is counted from
  // the start of the clip.
  const float twoNotes = 0.25f * (std::sin(2 * Pi * 1318.5f * t) * std::exp(-9 * t) +
                                  std::sin(2 * Pi * 1760.0f * t) * std::exp(-9 * (t - 0.05f)));
  EXPECT_NEAR(s[3000], twoNotes, 1e-6f);
  // Three notes of at most 0.25 each cannot exceed 0.75 together.
  for (float v : s) EXPECT_LE(std::abs(v), 0.75f);
}

}  // namespace
}  // namespace orv::test
