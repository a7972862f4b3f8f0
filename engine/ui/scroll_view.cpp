/*
 * Scrolls a content rect by writing its anchoredPosition, from drags, wheel steps and a per-frame
 * Step that adds inertia and spring-back. UpdateBounds measures view and content in the view's
 * local space, CalculateOffset uses those bounds to find the move back to an edge, and
 * SetContentPosition applies a position and measures again. Bounds are only as fresh as the last
 * measurement, so UpdateBounds has to run before they are used. While dragging_ is set, Step
 * gathers velocity instead of spending it.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace orv {

// The pull keeps the sign of the overshoot and stays below viewSize however far it goes. An
// overshoot of 100 in a view of 550 gives k = 1 - 1 / 1.1 and a pull of 50.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float k = 1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps a smoothTime of 0 from dividing by zero.
  const float omega = 2 / std::max(1e-4f, smoothTime);
  const float x = omega * dt;
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  if (change == 0) {  // already there: stay
    velocity = 0;
    return target;
  }
  const float tmp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * tmp) * e;
  float out = target + (change + tmp) * e;
  // Landing on or past the target stops there.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

void ScrollView::Reflect(FieldList& f) {
  f.Add("content", content);
  f.Add("viewport", viewport);
  f.Add("horizontal", horizontal);
  f.Add("vertical", vertical);
  f.AddEnum("movementType", movementType, {"Unrestricted", "Elastic", "Clamped"});
  f.Add("elasticity", elasticity);
  f.Add("inertia", inertia);
  f.Add("decelerationRate", decelerationRate);
  f.Add("scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollView::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return RectTransform::Of(transform());
}

void ScrollView::UpdateBounds() {
  RectTransform* view = View();
  RectTransform* c = content.Get();
  if (!view || !c) return;
  const UiRect vr = view->rect();
  viewBounds_ = {vr.min, vr.max()};
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& corner : c->GetWorldCorners()) {
    // Going through world space makes the content's own rotation and scale count in the measured
    // box.
    const glm::vec2 p(view->InverseTransformPoint(corner));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Content smaller than the view fills the view around its pivot.
  glm::vec2 size = hi - lo, center = (lo + hi) * 0.5f;
  const glm::vec2 excess = viewBounds_.size() - size;
  const glm::vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    if (excess[a] > 0) {
      // The padding is split by the pivot. With pivot y = 1 and 40 to spare, the center drops by
      // 20 while the size grows by 40, so the top edge stays and all the padding lies below.
      center[a] -= excess[a] * (pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the further move needed after the content has moved by delta, or 0 on an axis that is
// within bounds or locked. With a view from 0 to 100 and content from 30 to 230, x gets -30. The
// 0.001 margin ignores tiny gaps.
glm::vec2 ScrollView::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  const glm::vec2 lo = contentBounds_.min + delta, hi = contentBounds_.max + delta;
  if (horizontal) {
    const float toMin = viewBounds_.min.x - lo.x, toMax = viewBounds_.max.x - hi.x;
    if (toMin < -0.001f)
      offset.x = toMin;
    else if (toMax > 0.001f)
      offset.x = toMax;
  }
  if (vertical) {
    const float toMin = viewBounds_.min.y - lo.y, toMax = viewBounds_.max.y - hi.y;
    if (toMax > 0.001f)
      offset.y = toMax;
    else if (toMin < -0.001f)
      offset.y = toMin;
  }
  return offset;
}

bool ScrollView::ToViewLocal(glm::vec2 screen, glm::vec2& out) const {
  RectTransform* view = View();
  if (!view) return false;
  out = glm::vec2(view->InverseTransformPoint(glm::vec3(screen, 0)));
  // A point that is not finite is refused, so it cannot reach the content's position.
  return std::isfinite(out.x) && std::isfinite(out.y);
}

void ScrollView::SetContentPosition(glm::vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  const glm::vec2 current = c->anchoredPosition();
  if (!horizontal) p.x = current.x;
  if (!vertical) p.y = current.y;
  if (p != current) {
    c->SetAnchoredPosition(p);
    // Bounds must follow the move, or the next CalculateOffset would work from the old place.
    UpdateBounds();
  }
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = glm::vec2(0);
}

void ScrollView::OnInitializePotentialDrag(const UiPointer&) { velocity_ = glm::vec2(0); }

void ScrollView::OnBeginDrag(const UiPointer& p) {
  if (!content || !ToViewLocal(p.position, cursorStart_)) return;
  UpdateBounds();
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(const UiPointer& p) {
  glm::vec2 local;
  if (!dragging_ || !content || !ToViewLocal(p.position, local)) return;
  UpdateBounds();
  // Rebuilt from the start of the drag on every event, so edge damping does not pile up from one
  // event to the next.
  glm::vec2 position = contentStart_ + (local - cursorStart_);
  const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  // The offset has put the content back on the edge; this returns part of the overshoot. Dragged
  // 100 past the edge of a 550 view, the content ends up 50 past it.
  if (movementType == MovementType::Elastic) {
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewBounds_.size()[a]);
  }
  SetContentPosition(position);
}

void ScrollView::OnEndDrag(const UiPointer&) { dragging_ = false; }

void ScrollView::OnScroll(glm::vec2 delta) {
  if (!content) return;
  UpdateBounds();
  const glm::vec2 current = content->anchoredPosition();
  // UI space is y-up, so a positive dy moves the content down and shows what lies above.
  glm::vec2 position = current + glm::vec2(delta.x, -delta.y) * scrollSensitivity;
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - current);
  SetContentPosition(position);
  // Holds until the end of the next Step, where it makes the elastic return three times slower.
  scrolling_ = true;
}

void ScrollView::LateUpdate() { Step(Time::unscaledDeltaTime()); }

void ScrollView::Step(float dt) {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  const glm::vec2 offset = CalculateOffset(glm::vec2(0));
  if (!dragging_ && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
    glm::vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        const float smoothTime = scrolling_ ? elasticity * 3 : elasticity;
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smoothTime, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a speed
        // of 1000 falls to 135 in one second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    // The bounds still describe the content before this step, so the planned move is passed as the
    // delta.
    if (movementType == MovementType::Clamped)
      position += CalculateOffset(position - c->anchoredPosition());
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const glm::vec2 moved = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends towards the measured speed to even out jerky input; at dt = 0.02 it takes a fifth of
    // the difference.
    velocity_ += (moved - velocity_) * std::clamp(dt * 10, 0.0f, 1.0f);
  }
  // Recorded on steps without a drag too, so the first step of a drag does not measure older
  // movement.
  prevPosition_ = c->anchoredPosition();
  scrolling_ = false;
}

glm::vec2 ScrollView::normalizedPosition() {
  UpdateBounds();
  glm::vec2 out(0.5f);
  for (int a = 0; a < 2; ++a) {
    const float range = contentBounds_.size()[a] - viewBounds_.size()[a];
    // With a view from 0 to 100 and content from -50 to 250, the range is 200 and the result 50 /
    // 200 = 0.25.
    if (range > 0.001f) out[a] = (viewBounds_.min[a] - contentBounds_.min[a]) / range;
  }
  return out;
}

void ScrollView::SetNormalizedPosition(glm::vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  glm::vec2 delta(0);
  for (int a = 0; a < 2; ++a) {
    const float range = contentBounds_.size()[a] - viewBounds_.size()[a];
    // Solves the formula of normalizedPosition for the content's lower edge. For p = 1 in that
    // example the edge belongs at -200, so delta is -150 and the tops line up.
    if (range > 0.001f) delta[a] = (viewBounds_.min[a] - p[a] * range) - contentBounds_.min[a];
  }
  SetContentPosition(c->anchoredPosition() + delta);
}

}  // namespace orv
