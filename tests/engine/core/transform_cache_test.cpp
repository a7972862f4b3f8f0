/*
 * Compares the world matrix, position, rotation and scale that a transform caches with values
 * recomputed up its parent chain. The Fresh functions use only local values and parent(), so a
 * stale cache cannot leak into the expected side, and ExpectMatchesFresh sets the two against each
 * other. One test drives a small tree through a list of changes with this check after each; the
 * other checks that a world pose survives a change of parent.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace orv::test {
namespace {

// World values computed afresh from the local values along the parent chain.
glm::mat4 FreshWorld(const Transform* t) {
  glm::mat4 m = t->LocalMatrix();
  // Each parent multiplies from the left: for C under B under A the result is A · B · C, so a
  // point passes through the innermost transform first.
  for (const Transform* p = t->parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

float FreshRotation(const Transform* t) {
  float sum = 0;
  for (; t; t = t->parent()) sum += t->localRotation();
  // fmod keeps the sign of its input, so a negative sum needs one more turn: 375 becomes 15, while
  // -45 stays -45 and is then lifted to 315.
  float r = std::fmod(sum, 360.0f);
  return r < 0 ? r + 360.0f : r;
}

glm::vec3 FreshScale(const Transform* t) {
  glm::vec3 s(1);
  // A plain product per axis that ignores rotation. Under an uneven scale above a turned child it
  // differs from the scale held in the matrix, so it is compared with lossyScale() alone.
  for (; t; t = t->parent()) s *= t->localScale();
  return s;
}

void ExpectMatchesFresh(const std::string& step, const char* name, const Transform* t) {
  // Adds the step and the object to each failure message below, as the same checks run for many
  // combinations.
  SCOPED_TRACE(step + ": " + name);
  const glm::mat4 cached = t->LocalToWorld();
  const glm::mat4 fresh = FreshWorld(t);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(cached[c][r], fresh[c][r], 1e-3f) << c << "," << r;
  const glm::vec3 p = t->position();
  // glm indexes columns first, so fresh[3] is the translation column.
  EXPECT_NEAR(p.x, fresh[3].x, 1e-3f);
  EXPECT_NEAR(p.y, fresh[3].y, 1e-3f);
  EXPECT_NEAR(t->rotation(), FreshRotation(t), 1e-3f);
  const glm::vec3 s = t->lossyScale();
  const glm::vec3 fs = FreshScale(t);
  EXPECT_NEAR(s.x, fs.x, 1e-5f);
  EXPECT_NEAR(s.y, fs.y, 1e-5f);
  EXPECT_NEAR(s.z, fs.z, 1e-5f);
}

// Each step changes the tree after every world value was read (so every cache is warm), and every
// cached value must then equal the one computed afresh.
TEST(TransformCache, FollowsEveryChangeAlongTheChain) {
  EngineFixture f;
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B", a)->transform();
  Transform* c = GameObject::Create("C", b)->transform();
  Transform* d = GameObject::Create("D")->transform();
  const glm::vec3 keptWorld(7, -3, 0);
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps run in order and build on each other's result, so moving or removing one changes
  // what the later ones test. "New root turns", for example, reaches B and C only because B was
  // put under D before.
  const std::vector<Step> steps = {
      {"initial poses",
       [&] {
         a->SetLocalPosition({10, 0, 0});
         b->SetLocalPosition({5, 0, 0});
         b->SetLocalRotation(30);
         c->SetLocalPosition({1, 2, 0});
         c->SetLocalScale({2, 2, 1});
         d->SetLocalPosition({-4, 8, 0});
       }},
      {"root moves",
       [&] {
         a->SetLocalPosition({20, 5, 0});
       }},
      {"root turns", [&] { a->SetLocalRotation(90); }},
      {"root scales",
       [&] {
         a->SetLocalScale({3, 0.5f, 1});
       }},
      {"middle turns by Rotate", [&] { b->Rotate(15); }},
      {"middle to another root, keeping world", [&] { b->SetParent(d, true); }},
      {"old root moves (no longer above)",
       [&] {
         a->SetLocalPosition({-50, 0, 0});
       }},
      {"new root turns", [&] { d->SetLocalRotation(-45); }},
      {"middle back, keeping local", [&] { b->SetParent(a, false); }},
      {"leaf to the scene root, keeping world", [&] { c->SetParent(nullptr, true); }},
      {"leaf under the new root, keeping local", [&] { c->SetParent(d, false); }},
      {"world setters on a child",
       [&] {
         c->SetPosition(keptWorld);
         c->SetRotation(10);
       }},
      {"a parent above scales to zero and back",
       [&] {
         d->SetLocalScale({0, 1, 1});
         // The zero scale has to be checked inside the step, because the step replaces it before
         // the outer loop looks.
         ExpectMatchesFresh("zero scale", "C", c);
         d->SetLocalScale({1.5f, 1.5f, 1});
       }},
      {"leaf back under the middle, keeping world", [&] { c->SetParent(b, true); }},
  };
  const std::vector<std::pair<const char*, Transform*>> all = {
      {"A", a}, {"B", b}, {"C", c}, {"D", d}};
  for (const Step& step : steps) {
    for (auto& [name, t] : all) t->LocalToWorld();  // warm every cache
    step.change();
    // Checks all four, not just the one that changed: a change must reach everything below it and
    // leave the other branch as it was.
    for (auto& [name, t] : all) ExpectMatchesFresh(step.name, name, t);
  }
  EXPECT_NEAR(c->position().x, FreshWorld(c)[3].x, 1e-3f);
}

// Keeping the world pose across a re-parenting reads the cached values of both parents.
TEST(TransformCache, ReparentKeepingWorldKeepsTheCachedPose) {
  EngineFixture f;
  Transform* p = GameObject::Create("P")->transform();
  Transform* q = GameObject::Create("Q")->transform();
  Transform* t = GameObject::Create("T", p)->transform();
  p->SetLocalPosition({3, 4, 0});
  p->SetLocalRotation(60);
  q->SetLocalScale({2, 2, 1});
  t->SetLocalPosition({1, 0, 0});
  const glm::vec3 before = t->position();
  const float rotationBefore = t->rotation();
  t->SetParent(q, true);
  EXPECT_NEAR(t->position().x, before.x, 1e-4f);
  EXPECT_NEAR(t->position().y, before.y, 1e-4f);
  EXPECT_NEAR(t->rotation(), rotationBefore, 1e-4f);
  // P does not scale, so T's world scale was 1; under Q, which doubles it, the local scale has to
  // become 0.5.
  EXPECT_NEAR(t->lossyScale().x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace orv::test
