/*
 * Exercises animation clips from JSON text to sampled values: a full load through Resources,
 * sampling under each ease, files that must be refused, and the clips the game ships. The tests
 * that load by name first set a content root, then read results back through Track::Sample-style
 * calls that take a time and an ease. The log is shared state between steps: Log::TakeLines hands
 * over what has gathered since the previous call, so an empty result proves that the loads in
 * between raised no warning.
 */
#include <gtest/gtest.h>

#include "anim_test_support.h"

namespace orv::test {
namespace {

TEST(AnimationClip, LoadsEveryTrackFromTheContentFolder) {
  TempContent content;
  content.Write("Anim/Good.json", R"(// comments are allowed
    {
      "length": 2, "loop": true, "ease": "smooth",
      "scale": [[0, 1, 1, 1], [2, 3, 5, 7]],
      "rotation": [[0, 0], [1, 90]],
      "position": [[0, 0, 0], [2, 4, -2]],
      "color": [[0, 1, 0, 0], [2, 0, 0, 1]]
    })");
  auto clip = Resources::Load<AnimationClip>("Anim/Good");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(Log::TakeLines().empty());
  EXPECT_EQ(clip->Path(), "Anim/Good");
  EXPECT_FLOAT_EQ(clip->length, 2);
  EXPECT_TRUE(clip->loop);
  EXPECT_EQ(clip->ease, AnimationEase::Smooth);
  // The value count is kept per track because a player leaves an object's z alone when scale or
  // position keys give only x and y.
  EXPECT_EQ(clip->scale.components, 3);
  EXPECT_EQ(clip->position.components, 2);
  // Sampling returns four values whatever the track holds, so the three scale values come back
  // with w filled in as 1.
  EXPECT_EQ(clip->scale.Sample(2, clip->ease), glm::vec4(3, 5, 7, 1));
  EXPECT_FLOAT_EQ(clip->rotation.Sample(5, clip->ease).x, 90);  // after the last key: last value
  EXPECT_EQ(clip->color.Sample(2, clip->ease), glm::vec4(0, 0, 1, 1));  // alpha defaults to 1
  EXPECT_TRUE(clip->alpha.empty());
}

TEST(AnimationClip, SamplesLinearSmoothAndHeldValues) {
  auto linear =
      ClipFrom(R"({"length": 1, "scale": [[0.2, 1, 1], [0.6, 3, 3], [0.6, 10, 10], [1, 0, 0]]})");
  ASSERT_NE(linear, nullptr);
  // The ease is an argument of the sample, not a part of the track, so one clip serves for both
  // curves here.
  const auto x = [&](float t, AnimationEase e) { return linear->scale.Sample(t, e).x; };
  EXPECT_FLOAT_EQ(x(0, AnimationEase::Linear), 1);        // before the first key
  EXPECT_FLOAT_EQ(x(0.3f, AnimationEase::Linear), 1.5f);  // a quarter of the way from 1 to 3
  // Smoothstep: 3f² − 2f³ at f = 0.25 is 0.15625.
  EXPECT_FLOAT_EQ(x(0.3f, AnimationEase::Smooth), 1 + 2 * 0.15625f);
  EXPECT_FLOAT_EQ(x(0.4f, AnimationEase::Smooth), 2);  // the middle is the same either way
  // Two keys at one time make a step: from that time on the later one holds.
  EXPECT_FLOAT_EQ(x(0.6f, AnimationEase::Linear), 10);
  // Halfway between 0.6 and 1 the value falls from the later key's 10 towards 0, giving 5;
  // starting from the earlier key's 3 would give 1.5.
  EXPECT_FLOAT_EQ(x(0.8f, AnimationEase::Linear), 5);
}

struct MalformedCase {
  const char* text;
  const char* problem;  // expected in the warning
};

// Each case gets a file name of its own, so no load can be answered by the result of an earlier
// case, and the warning can be matched to its file.
TEST(AnimationClip, MalformedFileWarnsOnceAndLoadsAsNone) {
  // Near misses matter here: a length of 0 or a quoted "1" is refused, the first key fixes how
  // many values the later keys must have, and key times may not pass the length.
  const MalformedCase cases[] = {
      {R"({"length": 1, "scale": [[0, 1, 1]],)", "not valid JSON"},
      {R"([1, 2])", "must be a JSON object"},
      {R"({"scale": [[0, 1, 1]]})", "\"length\""},
      {R"({"length": 0})", "\"length\""},
      {R"({"length": "1"})", "\"length\""},
      {R"({"length": 1, "scael": [[0, 1, 1]]})", "unknown field \"scael\""},
      {R"({"length": 1, "loop": 1})", "\"loop\""},
      {R"({"length": 1, "ease": "bouncy"})", "\"ease\""},
      {R"({"length": 1, "scale": []})", "track \"scale\" must be a non-empty list"},
      {R"({"length": 1, "scale": [[0, 1]]})", "track \"scale\" key 0 must be [t, x, y(, z)]"},
      {R"({"length": 1, "rotation": [[0, 1, 2]]})",
       "track \"rotation\" key 0 must be [t, degrees]"},
      {R"({"length": 1, "color": [[0, 1, 1, "red"]]})", "other than numbers"},
      {R"({"length": 1, "scale": [[0, 1, 1], [0.5, 1, 1, 1]]})", "key 1 has 3 values"},
      {R"({"length": 1, "scale": [[0.5, 1, 1], [0.2, 1, 1]]})", "comes before"},
      {R"({"length": 1, "scale": [[0, 1, 1], [1.5, 1, 1]]})", "outside 0..1"},
      {R"({"length": 1, "color": [[0, 1, 1, 1]], "alpha": [[0, 1]]})", "keep one"},
  };
  TempContent content;
  // Quiet mode does not stop lines from being recorded; the loop still collects one warning per
  // file.
  Log::SetQuiet(true);
  int i = 0;
  for (const MalformedCase& c : cases) {
    const std::string name = "Bad" + std::to_string(i++);
    content.Write("Anim/" + name + ".json", c.text);
    EXPECT_EQ(Resources::Load<AnimationClip>("Anim/" + name), nullptr) << c.text;
    const auto lines = Log::TakeLines();
    // Must stop the test on failure, since lines[0] is read next and an empty list has no such
    // element.
    ASSERT_EQ(lines.size(), 1u) << c.text;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[0].rfind("content: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(name + ".json: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
  }
  Log::SetQuiet(false);
}

TEST(AnimationClip, BoardClipsLoadWithTheirPromisedShapes) {
  Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
  const char* names[] = {"CirclePop", "CirclePulse", "ScorePop", "TokenPop", "PieceAppear"};
  for (const char* name : names)
    EXPECT_NE(Resources::Load<AnimationClip>(std::string("Anim/") + name), nullptr) << name;
  EXPECT_TRUE(Log::TakeLines().empty());
  // Every clip shipped in the folder loads (the game adds clips of its own beside these).
  EXPECT_GE(Resources::LoadAll<AnimationClip>("Anim").size(), std::size(names));
  // A broken extra clip shows up here as a warning; the count above is only a lower bound and
  // could miss it.
  EXPECT_TRUE(Log::TakeLines().empty());

  // Pops return to scale 1 at their end.
  for (const char* name : {"CirclePop", "ScorePop", "TokenPop"}) {
    auto c = Resources::Load<AnimationClip>(std::string("Anim/") + name);
    EXPECT_FALSE(c->loop) << name;
    // Checking the start as well as the end means a pop neither begins nor finishes with a jump
    // from normal size.
    EXPECT_EQ(c->scale.Sample(0, c->ease), glm::vec4(1, 1, 0, 1)) << name;
    EXPECT_EQ(c->scale.Sample(c->length, c->ease), glm::vec4(1, 1, 0, 1)) << name;
  }
  // The pulse grows and ends invisible.
  auto pulse = Resources::Load<AnimationClip>("Anim/CirclePulse");
  EXPECT_FALSE(pulse->loop);
  EXPECT_FLOAT_EQ(pulse->alpha.Sample(0, pulse->ease).x, 0.9f);
  EXPECT_FLOAT_EQ(pulse->alpha.Sample(pulse->length, pulse->ease).x, 0);
  EXPECT_FLOAT_EQ(pulse->scale.Sample(pulse->length, pulse->ease).x, 1.35f);
  // The piece root's clip drives nothing.
  auto appear = Resources::Load<AnimationClip>("Anim/PieceAppear");
  EXPECT_TRUE(appear->scale.empty() && appear->rotation.empty() && appear->position.empty());
  EXPECT_FALSE(appear->drivesColor());
}

}  // namespace
}  // namespace orv::test
