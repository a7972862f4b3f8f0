/*
 * Takes the queued pointer events in order, offers presses to the UI, and otherwise looks for the
 * front object under the point and calls its components. The search turns the screen point into a
 * world point through the main camera, then compares every hit by sorting order, depth and
 * visiting order. Injected taps take no short cut: they join the same queue, so the UI can still
 * block them and they show up in the same statistics.
 */
#include "engine/input/tap_router.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/tap_area.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace orv {

namespace {

// With several areas on one object, only the first enabled one counts, both for hit testing and
// for aiming an injected tap.
const TapArea* ActiveTapArea(const GameObject* object) {
  for (const auto& c : object->components())
    if (auto* area = dynamic_cast<const TapArea*>(c.get()); area && area->enabled()) return area;
  return nullptr;
}

}  // namespace

// ======================================================================== set-up

TapRouter::TapRouter(Engine& engine, InputQueue& queue) : engine_(engine), queue_(queue) {}

TapRouter::~TapRouter() = default;

TapRouter* TapRouter::Of(const Engine& engine) { return engine.Service<TapRouter>(); }

TapRouter& InstallTapRouter(Engine& engine, InputQueue& queue) {
  // The existing router keeps the queue it was built with, and the one passed to this call is not
  // used.
  if (TapRouter* existing = TapRouter::Of(engine)) {
    Log::Warning("input: a tap router is already installed on this engine");
    return *existing;
  }
  TapRouter& router = engine.services().Add(std::make_unique<TapRouter>(engine, queue));
  TapRouter* raw = &router;  // the engine owns both the router and the hook
  engine.AddHook(FramePhase::Input, [raw] { raw->ProcessInput(); });
  return router;
}

// ======================================================================== routing

void TapRouter::ProcessInput() {
  // The count is fixed before routing starts. Otherwise a handler that queues a new tap on every
  // tap would keep this loop running and the frame would never end.
  const std::size_t count = queue_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const PointerEvent e = queue_.events()[i];  // a copy: handlers may queue more
    switch (e.phase) {
      case PointerPhase::Down:
        if (ui_ && ui_->OnPointerDown(e.position, e.pointerId)) {
          ++stats_.uiPresses;
        } else if (GameObject* hit = WorldObjectAt(e.position)) {
          ++stats_.worldTaps;
          DeliverTap(hit);
        } else {
          ++stats_.misses;
        }
        break;
      case PointerPhase::Up:
        if (ui_) ui_->OnPointerUp(e.position, e.pointerId);
        break;
      case PointerPhase::Move:
        if (ui_) ui_->OnPointerMove(e.position, e.pointerId);
        break;
      case PointerPhase::Wheel:
        if (ui_) ui_->OnWheel(e.position, e.wheel);
        break;
    }
  }
  // Events pushed during routing sit behind the first `count`, so they survive this.
  queue_.Consume(count);
}

GameObject* TapRouter::WorldObjectAt(glm::vec2 position) {
  const Camera* camera = Camera::MainOf(engine_);
  // Without a main camera no world object can be hit, so a press the UI leaves counts as a miss.
  if (!camera) return nullptr;
  const glm::vec2 point = glm::vec2(camera->ScreenToWorldPoint(glm::vec3(position, 0)));
  GameObject* best = nullptr;
  // These starting values never decide anything, since the first hit is taken while best is null.
  // That check matters: an object without renderers also has order INT_MIN, so at z 3 it would
  // otherwise lose to the initial bestZ of 0.
  int bestOrder = INT_MIN;
  float bestZ = 0;
  engine_.ForEachObject([&](GameObject* go) {
    const TapArea* area = ActiveTapArea(go);
    if (!area || !area->Contains(point)) return;
    const int order = TopSortingOrder(go);
    const float z = area->WorldCenter().z;
    // Visited in scene order, so on a full tie the later object wins.
    if (!best || order > bestOrder || (order == bestOrder && z <= bestZ)) {
      best = go;
      bestOrder = order;
      bestZ = z;
    }
  });
  return best;
}

// Disabled renderers are left out, so an object whose renderers are all disabled ranks like one
// that has none.
int TapRouter::TopSortingOrder(GameObject* object) {
  renderers_.clear();
  object->GetComponentsInChildren<SpriteRenderer>(renderers_);
  int top = INT_MIN;
  for (const SpriteRenderer* r : renderers_)
    if (r->enabled() && r->sortingOrder > top) top = r->sortingOrder;
  return top;
}

void TapRouter::DeliverTap(GameObject* object) {
  lastTapped_ = object;
  // Refs, because a handler may destroy a sibling component at once.
  targets_.clear();
  // The list is filled before the first OnTap, so a component added by a handler gets nothing from
  // this tap. Enabled state is checked at each one's turn, so one that an earlier handler disabled
  // is skipped.
  const auto& comps = object->components();
  for (std::size_t i = 1; i < comps.size(); ++i) targets_.emplace_back(comps[i].get());
  for (const Ref<Component>& ref : targets_)
    if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) c->OnTap();
}

// ======================================================================== injection

void TapRouter::TapAt(glm::vec2 position) { queue_.PushTap(position); }

// True means only that the tap was queued. What it hits is decided when it is routed, so another
// object in front, or one that has moved there by then, may receive it.
bool TapRouter::TapObject(const GameObject* object, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!object || !object->activeInHierarchy()) return fail("the object is not active");
  const TapArea* area = ActiveTapArea(object);
  if (!area) return fail("the object has no enabled TapArea");
  const Camera* camera = Camera::MainOf(engine_);
  if (!camera) return fail("there is no main camera");
  const glm::vec3 p = camera->WorldToScreenPoint(area->WorldCenter());
  // Points exactly on the screen's edges still count as on screen.
  if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(Screen::width()) ||
      p.y > static_cast<float>(Screen::height()))
    return fail("the object is off screen");
  TapAt(glm::vec2(p));
  return true;
}

}  // namespace orv
