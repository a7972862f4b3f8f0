/*
 * Derives a UI object's rect and local position on demand and caches the result. Reads of derived
 * values and the setters go through EnsureLayout, which folds outside moves into anchoredPosition_
 * and calls Recompute when the inputs differ. Collecting the inputs asks the parent for its rect,
 * so a chain of rects settles from the top down. The rects share one epoch counter, which tells
 * them when that climb can be skipped.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/matrix.hpp>

#include "engine/core/game_object.h"

namespace orv {

namespace {

glm::vec2 Lerp01(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
  return a + (b - a) * glm::clamp(t, glm::vec2(0), glm::vec2(1));
}

// Starts above the initial checked_ of 0, so a new rect never matches it by accident.
std::uint64_t layoutEpoch = 1;

}  // namespace

void RectTransform::InvalidateAll() { ++layoutEpoch; }

// An object that already has a RectTransform keeps it, so a repeated call replaces nothing and
// leaves pointers to it valid.
RectTransform* EnsureRectTransform(GameObject* object) {
  if (RectTransform* rt = RectTransform::Of(object->transform())) return rt;
  return static_cast<RectTransform*>(object->ReplaceTransform(std::make_unique<RectTransform>()));
}

RectTransform* CreateUiObject(std::string name, Transform* parent) {
  return EnsureRectTransform(GameObject::Create(std::move(name), parent));
}

void RectTransform::Reflect(FieldList& fields) {
  fields.Add("anchorMin", anchorMin_);
  fields.Add("anchorMax", anchorMax_);
  fields.Add("pivot", pivot_);
  fields.Add("anchoredPosition", anchoredPosition_);
  fields.Add("sizeDelta", sizeDelta_);
}

// ---------------------------------------------------------------- lazy derivation

RectTransform::Inputs RectTransform::CurrentInputs() const {
  Inputs in;
  in.anchorMin = anchorMin_;
  in.anchorMax = anchorMax_;
  in.pivot = pivot_;
  in.anchoredPosition = anchoredPosition_;
  in.sizeDelta = sizeDelta_;
  in.parent = gameObject() ? parent() : nullptr;
  in.parentRect = parentRect();
  return in;
}

bool RectTransform::OwnFieldsMatch() const {
  return inputs_.anchorMin == anchorMin_ && inputs_.anchorMax == anchorMax_ &&
         inputs_.pivot == pivot_ && inputs_.anchoredPosition == anchoredPosition_ &&
         inputs_.sizeDelta == sizeDelta_;
}

void RectTransform::EnsureLayout() const {
  // The cache is logically part of the value; only its freshness changes here.
  auto* self = const_cast<RectTransform*>(this);
  const glm::vec2 local(localPosition());
  const Transform* p = gameObject() ? parent() : nullptr;
  // Nothing anywhere changed since the last check, and nothing here: the cache holds.
  if (synced_ && checked_ == layoutEpoch && p == inputs_.parent && local == syncedLocal_ &&
      OwnFieldsMatch())
    return;
  // A local position that differs from the last synced one was written from outside. Its shift is
  // added here, before the inputs are compared, so that Recompute arrives at the written place
  // instead of undoing the move: x = 30 against a synced 10 adds 20.
  if (synced_ && local != syncedLocal_) self->anchoredPosition_ += local - syncedLocal_;
  if (!synced_ || !(CurrentInputs() == inputs_)) self->Recompute();
  // Stored last, because Recompute here or in a parent may have raised the epoch; an earlier copy
  // would be out of date at once.
  self->checked_ = layoutEpoch;
}

// For example, anchors 0 to 1 on x, pivot 0.5 and sizeDelta -20 in a parent 200 wide starting at
// -100 give size 180, a reference point of 0 and a rect starting at -90.
void RectTransform::Recompute() {
  inputs_ = CurrentInputs();
  const UiRect& p = inputs_.parentRect;
  const glm::vec2 size = (anchorMax_ - anchorMin_) * p.size + sizeDelta_;
  const glm::vec2 ref = p.min + Lerp01(anchorMin_, anchorMax_, pivot_) * p.size;
  const glm::vec2 local = ref + anchoredPosition_;
  const UiRect r{-pivot_ * size, size};
  // Inputs can change without moving the result. The version and the epoch then stay put, and
  // neither watchers nor other rects have to react.
  if (!synced_ || r != rect_ || local != syncedLocal_) {
    ++version_;
    ++layoutEpoch;  // rects below this one must look again
  }
  rect_ = r;
  syncedLocal_ = local;
  synced_ = true;
  const glm::vec3 current = localPosition();
  // Layout owns only x and y, so z is carried over from the current position.
  if (current.x != local.x || current.y != local.y) SetLocalPosition(glm::vec3(local, current.z));
}

glm::vec3 RectTransform::EffectiveLocalPosition() const {
  EnsureLayout();
  return localPosition();
}

std::uint64_t RectTransform::layoutVersion() const {
  EnsureLayout();
  return version_;
}

// ---------------------------------------------------------------- fields

template <class T>
void RectTransform::Set(T& field, T value) {
  EnsureLayout();  // takes in any outside write to the local position first
  if (field == value) return;
  field = value;
  // Deriving at once, not at the next read, raises the epoch if the rect changed. Without it, a
  // child whose own fields are unchanged would go on answering from its old cache.
  EnsureLayout();
}

void RectTransform::SetAnchorMin(glm::vec2 v) { Set(anchorMin_, v); }

void RectTransform::SetAnchorMax(glm::vec2 v) { Set(anchorMax_, v); }

void RectTransform::SetPivot(glm::vec2 v) { Set(pivot_, v); }

glm::vec2 RectTransform::anchoredPosition() const {
  EnsureLayout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) { Set(anchoredPosition_, v); }

void RectTransform::SetSizeDelta(glm::vec2 v) { Set(sizeDelta_, v); }

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

glm::vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_);
}

// Moves the lower corner and leaves offsetMax where it is. With size 100, pivot 0.5 and d = 10,
// the size becomes 90 and the position moves by 5, so the upper offset is still 5 + 45 = 50. The
// call to offsetMin also syncs the fields before they are edited.
void RectTransform::SetOffsetMin(glm::vec2 v) {
  const glm::vec2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += d * (glm::vec2(1) - pivot_);
  EnsureLayout();
}

// The counterpart for the upper corner: the position moves by the pivot's share of d, which keeps
// offsetMin fixed.
void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += d * pivot_;
  EnsureLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  EnsureLayout();
  const int i = static_cast<int>(axis);
  // Subtracts what the anchors already supply. For a size of 120 in a parent 200 wide with anchors
  // 0.25 and 0.75, sizeDelta becomes 120 - 100 = 20.
  sizeDelta_[i] = size - parentRect().size[i] * (anchorMax_[i] - anchorMin_[i]);
  EnsureLayout();
}

// ---------------------------------------------------------------- geometry

UiRect RectTransform::rect() const {
  EnsureLayout();
  return rect_;
}

UiRect RectTransform::parentRect() const {
  if (!gameObject()) return {};
  const RectTransform* p = Of(parent());
  return p ? p->rect() : UiRect{};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const UiRect r = rect();
  const glm::mat4 m = LocalToWorld();
  const glm::vec2 lo = r.min, hi = r.max();
  auto at = [&m](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
  return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

UiRect RectTransform::WorldBounds() const {
  const auto c = GetWorldCorners();
  glm::vec2 lo(c[0]), hi(c[0]);
  // Rotation or a negative scale can put any corner at an extreme, so all four are compared.
  for (const glm::vec3& p : c) {
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return UiRect{lo, hi - lo};
}

bool RectTransform::ContainsWorldPoint(glm::vec2 world) const {
  const glm::mat4 m = LocalToWorld();
  // Only the x/y part matters: the matrix never mixes z into x and y.
  const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  // A rect flattened to a line or point has no inverse, so it contains nothing.
  if (std::abs(det) < 1e-12f) return false;
  const glm::vec2 d = world - glm::vec2(m[3]);
  // Solves the 2x2 system directly for the local point, without inverting the whole matrix.
  const glm::vec2 local((d.x * m[1][1] - d.y * m[1][0]) / det,
                        (d.y * m[0][0] - d.x * m[0][1]) / det);
  return rect().Contains(local);
}

}  // namespace orv
