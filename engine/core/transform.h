// Transform: position (x, y, z), rotation in degrees about z, scale (x, y, z), parent and ordered
// children. World values are derived through the parents' affine matrices. The children are the
// children of the owning GameObject, in sibling order.
#pragma once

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
  glm::vec3 localPosition_{0, 0, 0};
  float localRotation_ = 0;
  glm::vec3 localScale_{1, 1, 1};
};

}  // namespace orv
