#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/game_object_tree.h"
#include "engine/core/log.h"
#include "engine/core/routine_cursor.h"
#include "engine/core/transform.h"

namespace orv {

// ======================================================================== context

namespace {
// A wait ends in the first frame whose clock is within this of its deadline (see TickRoutines).
constexpr double WaitSlack = 1e-6;
Engine* current = nullptr;  // the engine whose frame runs, or the newest alive
Engine* newest = nullptr;

// A static inside the function is built on first use, so static initialisers in other source files
// can register hooks before this file's own globals exist.
std::vector<std::function<void()>>& ProcessHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

// root is the outermost coroutine: its end ends the routine, and it is the handle that gets
// destroyed. leaf is the one resumed and whose wait is read; both start equal. ownerPtr serves
// only for comparing addresses.
struct Engine::RoutineEntry {
  RoutineId id;
  RefBase owner;
  const Component* ownerPtr;
  Routine::Handle root;
  Routine::Handle leaf;
  bool cancelled = false;
};

// Joins the list of live engines as the newest. The constructing thread is marked as the main
// thread, so create the engine on the thread that will run its frames.
Engine::Engine() : previous_(newest) {
  if (previous_) previous_->next_ = this;
  newest = this;
  MarkMainThread();
  current = this;
}

Engine::~Engine() {
  // Everything that ends with this engine (its objects, routines and services) runs with it at
  // hand, whatever else is alive, so their last prefs, resources and screen are its own.
  Engine* const saved = current;
  current = this;
  // Posts from worker threads stop here: nothing queued can reach the objects freed below.
  mainQueue_->Shutdown();
  DestroyAll();
  for (auto& r : routines_)
    if (r->root) r->root.destroy();
  routines_.clear();
  services_.Clear();
  if (previous_) previous_->next_ = next_;
  if (next_) next_->previous_ = previous_;
  if (newest == this) newest = previous_;
  // Engines may end in any order: the others stay linked, and the one at hand is never a
  // freed engine.
  current = saved == this ? newest : saved;
}

Engine* Engine::Current() { return current; }

EngineScope::EngineScope(Engine& engine) : saved_(current) { current = &engine; }
EngineScope::~EngineScope() { current = saved_; }

// ======================================================================== scenes

int Engine::AddScene(std::string name, SceneBuilder builder) {
  scenes_.push_back(SceneEntry{std::move(name), std::move(builder)});
  return static_cast<int>(scenes_.size()) - 1;
}

const std::string& Engine::SceneName(int index) const {
  static const std::string none;
  ORV_ASSERT(index >= 0 && index < SceneCount(), "scene build index out of range", none);
  return scenes_[static_cast<std::size_t>(index)].name;
}

void Engine::LoadScene(int index) {
  ORV_MAIN_THREAD_ONLY();
  if (index < 0 || index >= SceneCount()) {
    Log::Warning("scene: no scene with build index " + std::to_string(index));
    return;
  }
  // A later request in the same frame replaces this one: LoadScene(2) then LoadScene(3) loads only
  // 3.
  pendingScene_ = index;
}

void Engine::LoadSceneNow(int index) {
  ORV_MAIN_THREAD_ONLY();
  LoadScene(index);
  // The request is cleared before the load starts, so a LoadScene called from the new scene's
  // Awake survives until the end of the next frame.
  if (pendingScene_ >= 0) DoLoadScene(std::exchange(pendingScene_, -1));
}

void Engine::DoLoadScene(int index) {
  ORV_ASSERT(index >= 0 && index < SceneCount(), "scene build index out of range");
  if (!processHooksRan_) {
    processHooksRan_ = true;
    for (auto& hook : ProcessHooks()) hook();
  }
  while (!sceneRoots_.roots.empty()) DestroyNow(sceneRoots_.roots.back().get());
  activeScene_ = index;

  RootList building{{}, false, "", this};
  scenes_[static_cast<std::size_t>(index)].builder(building);
  time_.levelLoadTime = time_.time;

  std::vector<GameObject*> added;
  for (auto& root : building.roots) added.push_back(root.get());
  GameObjectTree::MoveRoots(building, sceneRoots_);
  for (GameObject* go : added) GameObjectTree::RunActivation(*go, false);
  for (std::size_t i = 0; i < sceneLoaded_.size(); ++i) sceneLoaded_[i](index);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  while (object->parent()) object = object->parent();
  // A root that is already persistent, or in a list still being built, stays where it is.
  if (object->rootList() != &sceneRoots_) return;
  GameObjectTree::Reattach(*object, nullptr, &persistentRoots_);
}

void Engine::AddSceneLoadedHandler(std::function<void(int)> handler) {
  sceneLoaded_.push_back(std::move(handler));
}

GameObject* Engine::FindPath(std::string_view path, bool includeInactive) const {
  ORV_MAIN_THREAD_ONLY();
  if (GameObject* go = GameObject::FindInRoots(sceneRoots_.roots, path, includeInactive)) return go;
  return GameObject::FindInRoots(persistentRoots_.roots, path, includeInactive);
}

// ======================================================================== frame

void Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Engine::RunHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  for (std::size_t i = 0; i < list.size(); ++i) list[i]();
}

void Engine::CollectComponents() {
  // Unchanged since the last walk: the walk would give the same list.
  if (frameListChanges_ == treeChanges_) return;
  frameListChanges_ = treeChanges_;
  frameList_.clear();
  ForEachObject([this](GameObject* go) {
    const auto& comps = go->components();
    for (std::size_t i = 1; i < comps.size(); ++i)
      if (comps[i]->enableNotified()) frameList_.push_back(comps[i].get());
  });
}

void Engine::Frame(double realDelta) {
  Engine* saved = current;
  current = this;
  inFrame_ = true;
  time_.Advance(realDelta);
  RunHooks(FramePhase::Input);
  mainQueue_->Drain();

  CollectComponents();
  for (std::size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    // The list was gathered before any Start ran, so the state is checked again: an earlier Start
    // may have disabled or destroyed this component.
    if (!c->started_ && c->isActiveAndEnabled() && !c->IsPendingDestroy()) {
      c->started_ = true;
      c->Start();
    }
  }
  // A separate pass, so the Starts of this frame have run before the first Update.
  for (std::size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->Update();
  }

  TickRoutines();

  // Gathered again to pick up what was enabled since. A component created during this frame is
  // listed but not started, so it gets no LateUpdate yet.
  CollectComponents();
  for (std::size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }

  ProcessDestroys();
  if (pendingScene_ >= 0) DoLoadScene(std::exchange(pendingScene_, -1));

  RunHooks(FramePhase::PreRender);
  RunHooks(FramePhase::Render);
  // During frame 5 FrameStamp gives 5; once this count is 6 and inFrame_ is false it gives 6 - 1 =
  // 5, so a wait issued between frames can complete in frame 6.
  ++time_.frameCount;
  inFrame_ = false;
  current = saved;
}

// ======================================================================== destruction

void Engine::Destroy(Object* object, float delay) {
  if (!object) return;
  // Only an immediate destroy marks the object. With delay 2 at time 10 it is due at 12 and stays
  // unmarked until then; a negative delay counts as 0.
  if (delay <= 0) object->pendingDestroy_ = true;
  destroyQueue_.push_back(PendingDestroy{RefBase(object), time_.time + std::max(0.0f, delay)});
}

void Engine::ProcessDestroys() {
  // Destroy handlers may queue more; keep going until nothing due is left.
  for (bool again = true; again;) {
    again = false;
    // Handles, not pointers: an earlier destroy in this batch may already have freed an entry's
    // object (queued twice, or taken with its parent), and a handle then reads as null.
    std::vector<RefBase> due;
    // Entries not yet due slide to the front in order, and due ones leave the queue before any
    // handler runs, so handlers can queue more without disturbing this loop.
    auto keep = destroyQueue_.begin();
    for (auto& p : destroyQueue_) {
      if (p.due <= time_.time) {
        if (p.target) due.push_back(p.target);
      } else {
        *keep++ = p;
      }
    }
    destroyQueue_.erase(keep, destroyQueue_.end());
    for (const RefBase& entry : due) {
      Object* o = entry.GetObject();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
      again = true;
    }
  }
  CompactRoutines();
}

// Goes from parent to children and ends each component's routines before its OnDestroy. A
// component that was never awoken gets no OnDestroy.
void Engine::EndSubtree(GameObject* object) {
  for (auto& c : object->components()) {
    StopRoutinesOf(c.get());
    if (c->awoken_) c->OnDestroy();
  }
  for (int i = 0; i < object->childCount(); ++i) EndSubtree(object->child(i));
}

void Engine::DestroyNow(GameObject* object) {
  object->pendingDestroy_ = true;
  if (object->activeInHierarchy()) {
    // Deliver OnDisable as a deactivation does; the object goes away right after.
    object->SetActive(false);
  }
  EndSubtree(object);
  std::unique_ptr<GameObject> owned = GameObjectTree::Detach(*object);
}

void Engine::DestroyComponentNow(Component* component) {
  if (component->enableNotified_) {
    component->SetEnableNotified(false);
    component->OnDisable();
  }
  StopRoutinesOf(component);
  if (component->awoken_) component->OnDestroy();
  GameObjectTree::DestroyComponent(*component->gameObject(), component);
}

void Engine::DestroyAll() {
  Engine* saved = current;
  current = this;
  while (!sceneRoots_.roots.empty()) DestroyNow(sceneRoots_.roots.back().get());
  while (!persistentRoots_.roots.empty()) DestroyNow(persistentRoots_.roots.back().get());
  destroyQueue_.clear();
  CompactRoutines();
  current = saved;
}

// ======================================================================== routines

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  auto entry =
      std::make_unique<RoutineEntry>(RoutineEntry{nextRoutineId_++, RefBase(owner), owner, h, h});
  RoutineEntry* e = entry.get();
  routines_.push_back(std::move(entry));
  Routine::Handle* saved = RoutineCursor::leaf;
  RoutineCursor::leaf = &e->leaf;
  RoutineCursor::Resume(h);  // runs up to its first wait
  RoutineCursor::leaf = saved;
  const RoutineId id = e->id;  // compacting below frees the entry of a routine that ended at once
  if (h.done()) e->cancelled = true;
  if (!ticking_) CompactRoutines();
  return id;
}

void Engine::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id) r->cancelled = true;
  if (!ticking_) CompactRoutines();
}

// Compares addresses without reading the owner, so Component's destructor can call it. Cancelling
// there also keeps a new component at the same address from inheriting routines.
void Engine::StopRoutinesOf(const Component* owner) {
  bool any = false;
  for (auto& r : routines_)
    if (r->ownerPtr == owner && !r->cancelled) r->cancelled = any = true;
  if (any && !ticking_) CompactRoutines();
}

std::size_t Engine::RoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->cancelled; }));
}

void Engine::TickRoutines() {
  ticking_ = true;
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->cancelled) continue;
    if (!e->owner.GetObject()) {
      e->cancelled = true;
      continue;
    }
    RoutineWait& w = e->leaf.promise().wait;
    if (w.frame >= time_.frameCount)
      continue;  // issued in this frame  // issued this frame: never completes now
    bool ready = false;
    switch (w.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::Frame:
        ready = true;
        break;
      // Within a microsecond counts as reached: a delay given as a float (1.2f lies above 1.2)
      // or a clock summed from frame times must not end one frame late.
      case RoutineWait::Kind::Scaled:
        ready = time_.time >= w.until - WaitSlack;
        break;
      case RoutineWait::Kind::Real:
        ready = time_.realtimeSinceStartup >= w.until - WaitSlack;
        break;
    }
    if (!ready) continue;
    Routine::Handle* saved = RoutineCursor::leaf;
    RoutineCursor::leaf = &e->leaf;
    RoutineCursor::Resume(e->leaf);
    RoutineCursor::leaf = saved;
    if (e->root.done()) e->cancelled = true;
  }
  ticking_ = false;
  CompactRoutines();
}

void Engine::CompactRoutines() {
  if (ticking_ || compacting_) return;
  // Destroying a routine's frame runs destructors that may stop (or start) other routines; the
  // nested calls return at once and this loop picks up what they cancelled. The scratch buffer
  // is kept, so ending routines allocates nothing once it has grown.
  compacting_ = true;
  for (;;) {
    deadScratch_.clear();
    // Cancelled entries leave routines_ before their frames are destroyed, so a destructor that
    // calls StopRoutine walks a consistent list.
    auto keep = routines_.begin();
    for (auto& r : routines_) {
      if (r->cancelled)
        deadScratch_.push_back(r->root);
      else
        *keep++ = std::move(r);
    }
    routines_.erase(keep, routines_.end());
    if (deadScratch_.empty()) break;
    for (auto h : deadScratch_) h.destroy();
  }
  compacting_ = false;
}

// ======================================================================== facades

void Destroy(Object* object, float delay) { Engine::Current()->Destroy(object, delay); }
void DontDestroyOnLoad(GameObject* object) { Engine::Current()->DontDestroyOnLoad(object); }

void SceneManager::LoadScene(int buildIndex) { Engine::Current()->LoadScene(buildIndex); }
int SceneManager::ActiveSceneIndex() { return Engine::Current()->activeSceneIndex(); }
void SceneManager::AddSceneLoadedHandler(std::function<void(int)> handler) {
  Engine::Current()->AddSceneLoadedHandler(std::move(handler));
}

void ProcessStart::Register(std::function<void()> hook) {
  ProcessHooks().push_back(std::move(hook));
}

void ProcessStart::RunAll() {
  for (auto& hook : ProcessHooks()) hook();
}

}  // namespace orv
