// Transform: position (x, y, z), rotation in degrees about z, scale (x, y, z), parent and ordered
// children. World values are derived through the parents' affine matrices. The children are the
// children of the owning GameObject, in sibling order.
//
// The world matrix, the summed rotation and the lossy scale are cached. Each cache remembers what
// it was built from (its parent, the parent's cache stamp, its own local values) and is rebuilt on
// read when any of these differ, so every kind of write (setters, re-parenting, a RectTransform's
// layout moving its local position) invalidates it without being told. A read still visits the
// parents to check their stamps, but composes nothing above the first changed level.
#pragma once

#include <cstdint>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace orv {

class Transform : public Component {
  ORV_COMPONENT(Transform)

 public:
  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }  // degrees about z
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) { localScale_ = s; }

  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  float rotation() const;  // world degrees in [0, 360)
  void SetRotation(float worldDegrees);
  glm::vec3 lossyScale() const;
  // Turns the transform by `degrees` about z in its own frame.
  void Rotate(float degrees) { localRotation_ += degrees; }

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorld() const;
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  Transform* parent() const;
  // Moves under `parent` (null: the root of this object's scene) as the last sibling.
  // keepWorld keeps the world pose (local = parentWorld⁻¹ · world); otherwise local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // Direct child by name, or a "a/b/c" path below this transform; null when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* other) const;

 protected:
  // Lets subclasses (RectTransform) derive their local matrix from layout.
  virtual glm::vec3 EffectiveLocalPosition() const { return localPosition_; }

 private:
  struct WorldCache {
    const Transform* parent = nullptr;
    std::uint64_t parentStamp = 0;
    glm::vec3 localPosition{0, 0, 0};
    float localRotation = 0;
    glm::vec3 localScale{1, 1, 1};
    std::uint64_t stamp = 0;  // 0: never built; else unique among all transforms ever built
    glm::mat4 world{1.0f};
    float rotationSum = 0;  // the local turns of this transform and its parents, not normalised
    glm::vec3 lossyScale{1, 1, 1};
  };

  // Brings the cache up to date (a const view of lazy state) and returns it.
  const WorldCache& World() const;

  mutable WorldCache world_;
  glm::vec3 localPosition_{0, 0, 0};
  float localRotation_ = 0;
  glm::vec3 localScale_{1, 1, 1};
};

}  // namespace orv
