/*
 * Checks that haptic pulses are clamped, counted, kept in a short history and passed to the
 * installed backend, and that the static facade reaches only the engine in scope. A recording
 * backend writes to a vector owned by the test, so what was delivered can be compared with what
 * the state remembers.
 */
#include "engine/input/haptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"

namespace orv {
namespace {

struct Felt {
  int ms;
  float strength;
};

class RecordingBackend final : public HapticBackend {
 public:
  // Only borrows the vector, because the HapticsState takes ownership of the backend and the test
  // still needs the results.
  explicit RecordingBackend(std::vector<Felt>* out) : out_(out) {}
  void Pulse(int ms, float strength) override { out_->push_back({ms, strength}); }
  std::string_view name() const override { return "test"; }

 private:
  std::vector<Felt>* out_;
};

TEST(HapticsTest, PulsesAreClampedCountedAndHandedToTheBackend) {
  HapticsState h;
  EXPECT_EQ(h.backendName(), "none");  // desktops feel nothing
  std::vector<Felt> felt;
  h.SetBackend(std::make_unique<RecordingBackend>(&felt));
  struct Case {
    int ms;
    float strength;
    bool counted;
    int feltMs;
    float feltStrength;
  };
  // A duration of zero or less drops the pulse entirely, and 5000 ms is cut to 1000. Strength is
  // held between 0 and 1, with NaN becoming 0; a pulse of strength 0 still counts.
  const Case cases[] = {
      {20, 0.5f, true, 20, 0.5f}, {0, 1, false, 0, 0},        {-5, 1, false, 0, 0},
      {5000, 1, true, 1000, 1},   {10, 3.0f, true, 10, 1.0f}, {10, -1, true, 10, 0},
      {10, NAN, true, 10, 0},
  };
  std::size_t expected = 0;
  for (const Case& c : cases) {
    h.Pulse(c.ms, c.strength, 7);
    if (!c.counted) {
      EXPECT_EQ(felt.size(), expected) << c.ms;
      continue;
    }
    ++expected;
    ASSERT_EQ(felt.size(), expected) << c.ms;
    EXPECT_EQ(felt.back().ms, c.feltMs);
    EXPECT_EQ(felt.back().strength, c.feltStrength) << c.ms;
    EXPECT_EQ(h.recent().back().milliseconds, c.feltMs);
    EXPECT_EQ(h.recent().back().frame, 7u);
  }
  EXPECT_EQ(h.pulses(), expected);
  EXPECT_EQ(h.backendName(), "test");
  // Without a backend pulses are still counted.
  h.SetBackend(nullptr);
  h.Pulse(15, 1, 8);
  EXPECT_EQ(h.pulses(), expected + 1);
  EXPECT_EQ(h.backendName(), "none");
}

TEST(HapticsTest, OnlyTheLatestPulsesAreKept) {
  HapticsState h;
  // The durations double as sequence numbers, so the front and back entries show which pulses were
  // kept.
  for (int i = 1; i <= 40; ++i) h.Pulse(i, 1, static_cast<std::uint64_t>(i));
  EXPECT_EQ(h.pulses(), 40u);
  ASSERT_EQ(h.recent().size(), HapticsState::RecentKept);
  EXPECT_EQ(h.recent().front().milliseconds, 40 - static_cast<int>(HapticsState::RecentKept) + 1);
  EXPECT_EQ(h.recent().back().milliseconds, 40);
}

TEST(HapticsTest, TheFacadePulsesTheEngineAtHandOnly) {
  Haptics::Pulse(30);  // no engine: nothing to pulse, nothing breaks
  Engine a;
  Engine b;
  {
    // Puts the first engine at hand although the second was created later.
    EngineScope scope(a);
    Haptics::Pulse(30);
  }
  EXPECT_EQ(Haptics::Of(a).pulses(), 1u);
  EXPECT_EQ(Haptics::Of(b).pulses(), 0u);
}

}  // namespace
}  // namespace orv
