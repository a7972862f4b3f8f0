/*
 * Keeps an engine's registered canvases, lays them out before rendering and finds the graphic
 * under a point. Layout and hit lookup go through the same sorted list, which is rebuilt on each
 * request into reused buffers, so a returned list holds only until the next request. Hit lookup
 * reads the rects as they stand and does not refresh them itself.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/input/tap_router.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_walk.h"

namespace orv {

UiSystem::UiSystem(Engine& engine) : engine_(engine), events_(*this), renderer_(*this) {}

UiSystem::~UiSystem() {
  if (RenderSystem* render = RenderSystem::Of(engine_)) render->RemoveOverlay(&renderer_);
  // The router may hold a different hit tester, so it is cleared only when it is this system's
  // own.
  if (TapRouter* router = TapRouter::Of(engine_); router && router->uiHitTester() == &events_)
    router->SetUiHitTester(nullptr);
}

UiSystem* UiSystem::Of(const Engine& engine) { return engine.Service<UiSystem>(); }

void UiSystem::Attach() {
  if (RenderSystem* render = RenderSystem::Of(engine_)) render->AddOverlay(&renderer_);
  // A hit tester already in place is kept, so repeated calls do not replace one set elsewhere.
  if (TapRouter* router = TapRouter::Of(engine_); router && !router->uiHitTester())
    router->SetUiHitTester(&events_);
}

void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
    canvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() {
  entries_.clear();
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    GameObject* go = c->gameObject();
    // Nested canvases are skipped because the walk from their root canvas already passes through
    // them.
    if (!c->isActiveAndEnabled() || !c->IsRoot()) continue;
    GameObject* root = go;
    while (root->parent()) root = root->parent();
    // Sibling indices compare only within one root list, so the list is compared first. At equal
    // sorting order, persistent objects come after scene objects and so end up on top.
    const int list = root->rootList() == &engine_.persistentRoots() ? 1 : 0;
    entries_.push_back(
        Entry{c, c->sortingOrder, list, root->transform()->GetSiblingIndex(), static_cast<int>(i)});
  }
  // Registration order settles the last tie, such as two canvases under one root object, since
  // std::sort does not preserve the order of equal entries.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.list != b.list) return a.list < b.list;
    if (a.root != b.root) return a.root < b.root;
    return a.added < b.added;
  });
  sorted_.clear();
  for (const Entry& e : entries_) sorted_.push_back(e.canvas);
  return sorted_;
}

void UiSystem::Refresh() {
  // Fields written directly since the last frame (the console, copies) are seen from here on.
  RectTransform::InvalidateAll();
  const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  for (Canvas* canvas : SortedCanvases()) {
    canvas->FitToScreen(screen);
    layout_.Run(canvas->gameObject());
  }
}

Graphic* UiSystem::Raycast(glm::vec2 position) {
  Graphic* hit = nullptr;
  auto visit = [&hit, position](GameObject* go, const UiNodeState& s) {
    Graphic* g = GraphicOn(go);
    if (!g || !g->raycastTarget || !s.blocksRaycasts) return;
    if (s.clipped && !s.clip.Contains(position)) return;
    RectTransform* rt = g->rectTransform();
    // Visits follow draw order, so each later hit overwrites the earlier one and the last left
    // standing is the topmost. Stopping at the first hit would return the bottom one.
    if (rt && rt->ContainsWorldPoint(position)) hit = g;
  };
  for (Canvas* canvas : SortedCanvases()) WalkUi(canvas->gameObject(), UiNodeState{}, visit);
  return hit;
}

UiSystem& InstallUi(Engine& engine) {
  // Returning early keeps the frame hooks from being added twice.
  if (UiSystem* existing = UiSystem::Of(engine)) return *existing;
  // The engine owns the system and its hooks.
  UiSystem* raw = &engine.services().Add(std::make_unique<UiSystem>(engine));
  // Attaching is retried in both phases, so a render system or tap router added after this call is
  // still picked up.
  engine.AddHook(FramePhase::Input, [raw] { raw->Attach(); });
  engine.AddHook(FramePhase::PreRender, [raw] {
    raw->Attach();
    raw->Refresh();
  });
  raw->Attach();
  return *raw;
}

}  // namespace orv
