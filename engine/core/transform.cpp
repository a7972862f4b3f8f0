/*
 * Derives world values from local ones by walking up the parents, and changes the hierarchy
 * through GameObjectTree. World() brings the parent's cache up to date before judging its own, and
 * the position, rotation, scale and point conversions read from it. The world setters store local
 * values worked out against the current parent, so a pose that must survive re-parenting is read
 * before the move and written back after it.
 */
#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>

#include "engine/core/assert.h"
#include "engine/core/game_object_tree.h"
#include "engine/core/log.h"

namespace orv {

namespace {

constexpr float DegToRad = 3.14159265358979323846f / 180.0f;

// fmod keeps the sign, so -30 becomes 330. A tiny negative such as -0.000001 rounds to exactly 360
// when 360 is added, hence the last fold to 0.
float Normalise360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0;
  return r;
}

// Scales first, then turns about z, then moves. Columns are the scaled axes: at 90 degrees with x
// scale 2, the first is about (0, 2, 0).
glm::mat4 Compose(glm::vec3 p, float degrees, glm::vec3 s) {
  const float c = std::cos(degrees * DegToRad);
  const float n = std::sin(degrees * DegToRad);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(c * s.x, n * s.x, 0, 0);
  m[1] = glm::vec4(-n * s.y, c * s.y, 0, 0);
  m[2] = glm::vec4(0, 0, s.z, 0);
  m[3] = glm::vec4(p, 1);
  return m;
}

// Stamps are drawn from one counter for all transforms, so a child never mistakes a new parent
// at a reused address for the one its cache was built under.
std::uint64_t nextWorldStamp = 0;

}  // namespace

const Transform::WorldCache& Transform::World() const {
  // The own layout first: a RectTransform settling its layout may settle its parents' too.
  const glm::vec3 local = EffectiveLocalPosition();
  const Transform* p = parent();
  const WorldCache* up = p ? &p->World() : nullptr;
  const std::uint64_t upStamp = up ? up->stamp : 0;
  WorldCache& c = world_;
  if (c.stamp != 0 && c.parent == p && c.parentStamp == upStamp && c.localPosition == local &&
      c.localRotation == localRotation_ && c.localScale == localScale_)
    return c;
  c.parent = p;
  c.parentStamp = upStamp;
  c.localPosition = local;
  c.localRotation = localRotation_;
  c.localScale = localScale_;
  const glm::mat4 m = Compose(local, localRotation_, localScale_);
  c.world = up ? up->world * m : m;
  c.rotationSum = up ? up->rotationSum + localRotation_ : localRotation_;
  // Multiplied axis by axis, ignoring rotation: a parent scaled (2, 1, 1) gives an unscaled child
  // (2, 1, 1) even when the child is turned by 90 degrees.
  c.lossyScale = up ? up->lossyScale * localScale_ : localScale_;
  // The new stamp is what makes children rebuild on their next read. Counting starts at 1, leaving
  // 0 for "never built" and "no parent".
  c.stamp = ++nextWorldStamp;
  return c;
}

glm::mat4 Transform::LocalMatrix() const {
  return Compose(EffectiveLocalPosition(), localRotation_, localScale_);
}

glm::mat4 Transform::LocalToWorld() const { return World().world; }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}

// Needs an invertible world matrix: a zero scale on any axis, z included, here or in a parent
// leaves no usable inverse.
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1));
}

glm::vec3 Transform::position() const { return glm::vec3(LocalToWorld()[3]); }

void Transform::SetPosition(glm::vec3 world) {
  Transform* p = parent();
  glm::vec3 local = p ? p->InverseTransformPoint(world) : world;
  // A RectTransform keeps its layout-derived offset: shift the stored value by the difference.
  localPosition_ += local - EffectiveLocalPosition();
}

// World rotation is the sum of the local turns: exact for multiples of 60 under unturned parents.
float Transform::rotation() const { return Normalise360(World().rotationSum); }

void Transform::SetRotation(float worldDegrees) {
  const Transform* p = parent();
  // Uses the unnormalised sum: under a parent at 350, a world turn of 10 stores -340, which
  // rotation() reads back as 10.
  localRotation_ = worldDegrees - (p ? p->World().rotationSum : 0.0f);
}

glm::vec3 Transform::lossyScale() const { return World().lossyScale; }

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  GameObject* go = gameObject();
  // A cycle would leave World() and IsChildOf() walking up parents without end.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Warning("scene: cannot parent '" + go->name() + "' under its own descendant");
    return;
  }
  // Taken before Reattach, since these values depend on the old parents.
  const glm::vec3 worldPos = position();
  const float worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  const bool wasActive = go->activeInHierarchy();
  RootList* realm = go->rootList();

  GameObjectTree::Reattach(*go, newParent ? newParent->gameObject() : nullptr, realm);

  if (keepWorld) {
    // Divides per axis: world scale 6 under parent scale 2 stores 3. Where the parent's scale is
    // 0, the world scale is stored undivided.
    const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1);
    localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  GameObjectTree::RunActivation(*go, wasActive);
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return gameObject()->child(index)->transform();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  // For "a/b", finds child "a", then "b" below it. The first sibling with a matching name wins,
  // without backtracking to a later one; an empty path returns this transform.
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (int i = 0; i < at->childCount() && !next; ++i)
      if (at->GetChild(i)->gameObject()->name() == part) next = at->GetChild(i);
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  GameObject* go = gameObject();
  const auto& list = GameObjectTree::Siblings(*go);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == go) return static_cast<int>(i);
  ORV_ASSERT(false, "an object is missing from its siblings", -1);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  GameObject* p = go->parent();
  // Only a parentless object is placed in a root list.
  RootList* list = p ? nullptr : go->rootList();
  GameObjectTree::Reattach(*go, p, list, index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(-1); }

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at this transform, so it counts as its own child; a null `other` gives false.
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

}  // namespace orv
