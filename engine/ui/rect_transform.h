// RectTransform: the transform of a UI object. Its place and size derive from the parent's rect:
//
//   size           = (anchorMax − anchorMin) ⊙ parent.size + sizeDelta
//   anchorRefPoint = parent.min + lerp(anchorMin, anchorMax, pivot) ⊙ parent.size
//   localPosition  = anchorRefPoint + anchoredPosition      (where the pivot sits)
//   rect           = { min = −pivot ⊙ size, size }          (in its own local space)
//   offsetMin      = anchoredPosition − sizeDelta ⊙ pivot
//   offsetMax      = anchoredPosition + sizeDelta ⊙ (1 − pivot)
//
// UI space is y-up (anchor 0 is left / bottom). A parent that is not a RectTransform counts as a
// rect of size 0 at its origin. Rotation and scale apply around the pivot.
//
// The derived values are cached and recomputed only when an input changed (own fields, the
// parent's rect, or a re-parenting); a process-wide layout epoch, bumped whenever any rect
// changes, lets an unchanged rect answer without looking at its parents. Transform's local position
// is kept equal to the derived one, so code that reads it sees where the pivot sits; a write to it
// (SetLocalPosition, SetPosition, SetParent keeping the world pose) moves anchoredPosition by the
// same amount. SetParent(p, false) keeps every stored field, so the rect is re-derived against the
// new parent.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/transform.h"

namespace orv {

struct UiRect {
  glm::vec2 min{0, 0};
  glm::vec2 size{0, 0};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  bool operator==(const UiRect&) const = default;
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Transform {
  ORV_COMPONENT(RectTransform)

 public:
  glm::vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(glm::vec2 v);
  glm::vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(glm::vec2 v);
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(glm::vec2 v);
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 v);
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 v);

  glm::vec2 offsetMin() const;
  void SetOffsetMin(glm::vec2 v);
  glm::vec2 offsetMax() const;
  void SetOffsetMax(glm::vec2 v);

  // Sets sizeDelta on one axis so that the rect's size there is `size`.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // The rect in its own local space (pivot at the origin).
  UiRect rect() const;
  glm::vec2 size() const { return rect().size; }
  // The parent's rect in the parent's local space (size 0 without a RectTransform parent).
  UiRect parentRect() const;
  // The rect's corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // The axis-aligned bounds of the world corners, in world x/y.
  UiRect WorldBounds() const;
  // Whether a world point (x, y) lies inside the rect (through rotation and scale).
  bool ContainsWorldPoint(glm::vec2 world) const;

  // Bumps whenever the derived rect or local position changes (watchers compare it).
  std::uint64_t layoutVersion() const;

  // The transform as a RectTransform, or null (a cheap type test, no dynamic_cast).
  static RectTransform* Of(Transform* transform) {
    return transform && &transform->Type() == &StaticType() ? static_cast<RectTransform*>(transform)
                                                            : nullptr;
  }
  static const RectTransform* Of(const Transform* transform) {
    return transform && &transform->Type() == &StaticType()
               ? static_cast<const RectTransform*>(transform)
               : nullptr;
  }
  // Makes every rect check its inputs again at its next use (after fields were written
  // directly, through reflection: copies, the console). The UI does this once per frame.
  static void InvalidateAll();

  void Reflect(FieldList& fields) override;
  void Awake() override { InvalidateAll(); }

 protected:
  glm::vec3 EffectiveLocalPosition() const override;

 private:
  struct Inputs {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    const Transform* parent = nullptr;
    UiRect parentRect;
    bool operator==(const Inputs&) const = default;
  };

  Inputs CurrentInputs() const;
  bool OwnFieldsMatch() const;
  // Brings the cache and Transform's local position up to date (a const view of lazy state).
  void EnsureLayout() const;
  void Recompute();
  template <class T>
  void Set(T& field, T value);

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 anchoredPosition_{0, 0};
  glm::vec2 sizeDelta_{100, 100};

  bool synced_ = false;        // the cache below has been computed once
  std::uint64_t checked_ = 0;  // the layout epoch at the last full check
  Inputs inputs_{};            // what the cache was computed from
  UiRect rect_{};
  glm::vec2 syncedLocal_{0, 0};  // the local x/y written into Transform at the last sync
  std::uint64_t version_ = 0;
};

// Gives `object` a RectTransform in place of a plain Transform (keeping its local values). The
// old Transform is destroyed: pointers to it must not be used after.
RectTransform* EnsureRectTransform(GameObject* object);
// A new UI object: the last child of `parent` (or a scene root), with a RectTransform.
RectTransform* CreateUiObject(std::string name, Transform* parent = nullptr);

}  // namespace orv
