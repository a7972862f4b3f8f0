#include <gtest/gtest.h>

#include "anim_test_support.h"
#include "engine/anim/animated_color_target.h"
#include "engine/anim/animation.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

namespace orv::test {
namespace {

// Scale x goes 1 → 2 over one second, linearly; y stays 1.
constexpr const char* Ramp = R"({"length": 1, "scale": [[0, 1, 1], [1, 2, 1]]})";
constexpr const char* LoopingRamp =
    R"({"length": 1, "loop": true, "scale": [[0, 1, 1], [1, 2, 1]]})";

void ExpectColor(const Color& actual, const Color& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "channel " << i;
}

struct Player {
  GameObject* go;
  Animation* anim;
  float scaleX() const { return go->transform()->localScale().x; }
};

// An object with a player of `json`, not playing (playAutomatically off).
Player MakePlayer(const char* json) {
  auto* go = GameObject::Create("Animated");
  auto* anim = go->AddComponent<Animation>();
  anim->playAutomatically = false;
  anim->clip = ClipFrom(json);
  return {go, anim};
}

// Frame times are powers of two so the clip times below add up exactly.
TEST(Animation, PlayAppliesTimeZeroAtOnceThenAdvancesOnScaledTime) {
  AnimEngine e;
  Player p = MakePlayer(Ramp);
  p.go->transform()->SetLocalScale({5, 5, 5});
  p.anim->Play();
  EXPECT_TRUE(p.anim->isPlaying());
  EXPECT_FLOAT_EQ(p.scaleX(), 1);
  EXPECT_FLOAT_EQ(p.go->transform()->localScale().z, 5);  // a 2-value scale keeps z
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.25f);
  Time::SetTimeScale(0.5f);
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(p.anim->time(), 0.375f);
  Time::SetTimeScale(0);  // time stands still, updates still run
  e.Frames(3, 0.25);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.375f);
  Time::SetTimeScale(1);
}

TEST(Animation, PlayWhilePlayingDoesNotRewind) {
  AnimEngine e;
  Player p = MakePlayer(Ramp);
  p.anim->Play();
  e.Frames(2, 0.25);
  p.anim->Play();
  EXPECT_FLOAT_EQ(p.anim->time(), 0.5f);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.5f);
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.75f);
}

TEST(Animation, StopRewindsAndKeepsTheLastValues) {
  AnimEngine e;
  Player p = MakePlayer(Ramp);
  p.anim->Play();
  e.Frames(2, 0.25);
  p.anim->Stop();
  EXPECT_FALSE(p.anim->isPlaying());
  EXPECT_FLOAT_EQ(p.anim->time(), 0);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.5f);
  e.Frames(2, 0.25);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.5f);  // nothing moves while stopped
  p.anim->Play();                     // a stopped player starts from 0
  EXPECT_FLOAT_EQ(p.scaleX(), 1);
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.25f);
}

TEST(Animation, NonLoopingClipStopsAtItsEndWithItsLastValues) {
  AnimEngine e;
  Player p = MakePlayer(Ramp);
  p.anim->Play();
  e.Frames(3, 0.25);
  EXPECT_TRUE(p.anim->isPlaying());
  e.Frames(1, 0.375);  // overshoots the end: the end value, not an extrapolation
  EXPECT_FALSE(p.anim->isPlaying());
  EXPECT_FLOAT_EQ(p.scaleX(), 2);
  p.go->transform()->SetLocalScale({3, 3, 1});
  e.Frames(2, 0.25);
  EXPECT_FLOAT_EQ(p.scaleX(), 3);  // an ended player no longer drives the object
  p.anim->Play();
  EXPECT_FLOAT_EQ(p.scaleX(), 1);
}

TEST(Animation, LoopingClipWrapsAround) {
  AnimEngine e;
  Player p = MakePlayer(LoopingRamp);
  p.anim->Play();
  e.Frames(5, 0.25);
  EXPECT_TRUE(p.anim->isPlaying());
  EXPECT_FLOAT_EQ(p.anim->time(), 0.25f);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.25f);
  e.Frames(2, 0.3125);
  EXPECT_TRUE(p.anim->isPlaying());
  EXPECT_FLOAT_EQ(p.anim->time(), 0.875f);
  e.Frames(1, 0.3125);  // across the end: the remainder carries into the next lap
  EXPECT_FLOAT_EQ(p.anim->time(), 0.1875f);
  EXPECT_FLOAT_EQ(p.scaleX(), 1.1875f);
}

// Calls Play on a player from its own Update.
class Starter : public Component {
  ORV_COMPONENT(Starter)

 public:
  Ref<Animation> target;
  bool fire = false;
  void Update() override {
    if (fire && target) target->Play();
    fire = false;
  }
};

TEST(Animation, FrameInWhichPlayIsCalledShowsTimeZeroWhateverTheUpdateOrder) {
  AnimEngine e;
  // One starter updates before its player, the other after it.
  auto* early = GameObject::Create("Early")->AddComponent<Starter>();
  Player a = MakePlayer(Ramp);
  Player b = MakePlayer(Ramp);
  auto* late = GameObject::Create("Late")->AddComponent<Starter>();
  early->target = Ref<Animation>(a.anim);
  late->target = Ref<Animation>(b.anim);
  e.Frames(1, 0.25);
  early->fire = late->fire = true;
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(a.scaleX(), 1);
  EXPECT_FLOAT_EQ(b.scaleX(), 1);
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(a.scaleX(), 1.25f);
  EXPECT_FLOAT_EQ(b.scaleX(), 1.25f);
}

TEST(Animation, PlayAutomaticallyPlaysOnEnable) {
  AnimEngine e;
  auto clip = ClipFrom(Ramp);
  // Clip set before the object goes live (as a scene or prefab does): plays on enable.
  auto* templ = GameObject::Create("Template");
  templ->SetActive(false);
  auto* anim = templ->AddComponent<Animation>();
  anim->clip = clip;
  EXPECT_FALSE(anim->isPlaying());
  templ->SetActive(true);
  EXPECT_TRUE(anim->isPlaying());

  // Made in code, the clip given after AddComponent: plays when it starts.
  auto* late = GameObject::Create("Late")->AddComponent<Animation>();
  late->clip = clip;
  EXPECT_FALSE(late->isPlaying());
  e.Frames(1, 0.25);
  EXPECT_TRUE(late->isPlaying());

  // Off: waits for Play, through enable and start.
  Player off = MakePlayer(Ramp);
  off.go->SetActive(false);
  off.go->SetActive(true);
  e.Frames(1, 0.25);
  EXPECT_FALSE(off.anim->isPlaying());

  // A copy carries the clip and the flag, and plays on its own enable.
  templ->SetActive(false);
  GameObject* copy = Instantiate(templ);
  copy->SetActive(true);
  auto* copied = copy->GetComponent<Animation>();
  EXPECT_EQ(copied->clip.Get(), clip.get());
  EXPECT_TRUE(copied->isPlaying());
}

TEST(Animation, DrivesOnlyTheTracksTheClipHas) {
  AnimEngine e;
  Player p = MakePlayer(R"({"length": 0.5, "rotation": [[0, 0], [0.5, 90]],
                            "position": [[0, 0, 0], [0.5, 2, -4]]})");
  Transform* t = p.go->transform();
  t->SetLocalScale({3, 3, 1});
  t->SetLocalPosition({0, 0, 7});
  p.anim->Play();
  e.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(t->localRotation(), 45);
  EXPECT_EQ(t->localPosition(), glm::vec3(1, -2, 7));  // a 2-value position keeps z
  EXPECT_EQ(t->localScale(), glm::vec3(3, 3, 1));

  // A clip with no tracks (a piece root's) leaves every property alone.
  Player bare = MakePlayer(R"({"length": 0.01})");
  bare.go->transform()->SetLocalScale({0.5f, 0.5f, 1});
  bare.go->transform()->SetLocalRotation(30);
  bare.anim->Play();
  e.Frames(2, 0.25);
  EXPECT_FALSE(bare.anim->isPlaying());
  EXPECT_EQ(bare.go->transform()->localScale(), glm::vec3(0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(bare.go->transform()->localRotation(), 30);
}

// A colour target standing in for a UI graphic.
class Tinted : public Component, public AnimatedColorTarget {
  ORV_COMPONENT(Tinted)

 public:
  Color color{0.2f, 0.4f, 0.6f, 1};
  void SetAnimatedColor(const Color& c) override { color = c; }
  Color GetAnimatedColor() const override { return color; }
};

TEST(Animation, ColourTrackDrivesTheSpriteRenderer) {
  AnimEngine e;
  Player p = MakePlayer(R"({"length": 1, "color": [[0, 1, 0, 0, 1], [1, 0, 0, 1, 0]]})");
  auto* sprite = p.go->AddComponent<SpriteRenderer>();
  p.anim->Play();
  ExpectColor(sprite->color, Color(1, 0, 0, 1));
  e.Frames(1, 0.25);
  ExpectColor(sprite->color, Color(0.75f, 0, 0.25f, 0.75f));
  e.Frames(4, 0.25);
  ExpectColor(sprite->color, Color(0, 0, 1, 0));
}

TEST(Animation, AlphaTrackKeepsTheTintAndAColourTargetComesFirst) {
  AnimEngine e;
  const char* fade = R"({"length": 1, "alpha": [[0, 0.9], [1, 0]]})";
  Player onSprite = MakePlayer(fade);
  auto* sprite = onSprite.go->AddComponent<SpriteRenderer>();
  sprite->color = Color(0.1f, 0.2f, 0.3f, 1);
  onSprite.anim->Play();
  e.Frames(2, 0.25);
  ExpectColor(sprite->color, Color(0.1f, 0.2f, 0.3f, 0.45f));

  // With a colour target and a sprite renderer on the object, the target is driven.
  Player both = MakePlayer(fade);
  auto* other = both.go->AddComponent<SpriteRenderer>();
  auto* tinted = both.go->AddComponent<Tinted>();
  both.anim->Play();
  e.Frames(2, 0.25);
  ExpectColor(tinted->color, Color(0.2f, 0.4f, 0.6f, 0.45f));
  ExpectColor(other->color, White);
}

}  // namespace
}  // namespace orv::test
