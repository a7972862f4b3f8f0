// Engine: the explicit context of one running game: clocks, random generator, scenes, frame
// routines, deferred destruction and the frame loop. Static facades (Time, Random, SceneManager,
// Destroy, Find…) reach the current engine, so game code reads like the usual engine API.
//
// Frame order (Engine::Frame), written down once:
//   1. clocks advance (scaled time = min(real, maximumDeltaTime) × timeScale)
//   2. Input hooks: world taps reach OnTap (before any Update)
//   3. main-thread queue: actions posted from any thread (mainThreadQueue()) since the last
//      drain run here, in posting order, each once; actions posted during the drain run next frame
//   4. Start for every enabled component of an active object not yet started, then Update
//      (components created during this phase start next frame)
//   5. frame routines resume (a wait never completes in the frame it was issued)
//   6. LateUpdate
//   7. deferred destroys that are due (OnDisable, OnDestroy, routines end, memory freed)
//   8. a requested scene load: scene objects destroyed, the new scene built, creation steps
//      (Awake, OnEnable) run, then the scene-loaded handlers; Starts come before the next Update
//   9. PreRender hooks (canvas scaler, layout), then Render hooks
// Changing the tree while it is walked is safe: destroys are deferred to step 7, new objects
// join the walk next frame. Everything here runs on the main thread (the thread that created the
// engine); only the main-thread queue and the log's writers take calls from other threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/service_registry.h"
#include "engine/core/time.h"

namespace orv {

enum class FramePhase { Input, PreRender, Render };

class Engine {
 public:
  using SceneBuilder = std::function<void(RootList& into)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine at hand: the one whose frame is running, else the innermost one alive.
  static Engine* Current();

  // ---- services ----
  // The engine's services, installed by their modules (InstallRenderSystem, InstallUi …) and
  // destroyed with the engine, after every object.
  ServiceRegistry& services() { return services_; }
  template <class T>
  T* Service() const {
    return services_.Get<T>();
  }

  TimeState& time() { return time_; }
  RandomGenerator& random() { return random_; }
  // Shared with worker threads that post; shut down (posts refused) when the engine ends.
  const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return mainQueue_; }

  // ---- scenes ----
  int AddScene(std::string name, SceneBuilder builder);  // returns the build index
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  const std::string& SceneName(int index) const;
  void LoadScene(int index);     // takes effect at the end of the frame
  void LoadSceneNow(int index);  // at start-up, before the first frame
  int activeSceneIndex() const { return activeScene_; }
  RootList& sceneRoots() { return sceneRoots_; }
  RootList& persistentRoots() { return persistentRoots_; }
  void DontDestroyOnLoad(GameObject* object);
  void AddSceneLoadedHandler(std::function<void(int)> handler);

  // ---- frame ----
  void Frame(double realDelta);
  void AddHook(FramePhase phase, std::function<void()> hook);

  // ---- objects ----
  void Destroy(Object* object, float delay = 0);
  void DestroyNow(GameObject* object);
  void DestroyAll();  // every object, scene and persistent (shutdown, tests)
  // Depth-first over the scene, then the survivors: parents before children, in sibling order.
  template <class F>
  void ForEachObject(F&& visit, bool includeInactive = false) {
    ORV_MAIN_THREAD_ONLY();
    for (RootList* list : {&sceneRoots_, &persistentRoots_})
      for (std::size_t i = 0; i < list->roots.size(); ++i)
        VisitTree(list->roots[i].get(), visit, includeInactive);
  }
  GameObject* FindPath(std::string_view path, bool includeInactive) const;
  // A count of this engine's changes that can alter which components the frame walk collects
  // or their order (see GameObjectTree::NoteChange); the collected list is kept while it stays.
  void NoteTreeChange() { ++treeChanges_; }
  std::uint64_t treeChanges() const { return treeChanges_; }

  // ---- routines ----
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component* owner);
  std::size_t RoutineCount() const;
  // The last frame that has begun: waits issued now complete no earlier than the next frame.
  long FrameStamp() const { return inFrame_ ? time_.frameCount : time_.frameCount - 1; }

 private:
  struct RoutineEntry;
  struct PendingDestroy {
    RefBase target;
    double due;
  };
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };

  template <class F>
  static void VisitTree(GameObject* go, F& visit, bool includeInactive) {
    if (!includeInactive && !go->activeSelf()) return;
    visit(go);
    for (int i = 0; i < go->childCount(); ++i) VisitTree(go->child(i), visit, includeInactive);
  }
  void RunHooks(FramePhase phase);
  void CollectComponents();
  void TickRoutines();
  void CompactRoutines();
  void ProcessDestroys();
  void DestroyComponentNow(Component* component);
  void DoLoadScene(int index);
  void EndSubtree(GameObject* object);

  std::uint64_t treeChanges_ = 1;  // first: it outlives the objects the members hold
  TimeState time_;
  RandomGenerator random_;
  std::vector<SceneEntry> scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;
  bool processHooksRan_ = false;
  RootList sceneRoots_{{}, true, "", this};
  RootList persistentRoots_{{}, true, "", this};
  std::vector<std::function<void(int)>> sceneLoaded_;
  std::vector<std::function<void()>> hooks_[3];
  std::vector<PendingDestroy> destroyQueue_;
  // The components of the last walk, kept while treeChanges_ stays at the value it had then
  // (nothing was added, moved, freed, enabled or disabled).
  std::vector<Component*> frameList_;
  std::uint64_t frameListChanges_ = 0;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineId nextRoutineId_ = 1;
  bool ticking_ = false;
  bool compacting_ = false;
  std::vector<Routine::Handle> deadScratch_;
  bool inFrame_ = false;
  std::shared_ptr<MainThreadQueue> mainQueue_ = std::make_shared<MainThreadQueue>();
  // Engines alive, oldest first, as a list through these links: Current() falls back on the
  // newest when no frame runs, and an engine that goes leaves the list intact for the others.
  Engine* previous_ = nullptr;
  Engine* next_ = nullptr;
  ServiceRegistry services_;  // last: its services go before the rest of the engine
};

// Makes `engine` the engine at hand until the scope ends: set-up code for one of several
// engines alive at once (each engine's frames enter it by themselves).
class EngineScope {
 public:
  explicit EngineScope(Engine& engine);
  ~EngineScope();
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;

 private:
  Engine* saved_;
};

// ---- facades over the current engine ----

void Destroy(Object* object, float delay = 0);
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType() {
  T* found = nullptr;
  Engine::Current()->ForEachObject([&](GameObject* go) {
    if (!found) found = go->GetComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  Engine::Current()->ForEachObject([&](GameObject* go) {
    for (auto& c : go->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  });
  return out;
}

class SceneManager {
 public:
  static void LoadScene(int buildIndex);
  static int ActiveSceneIndex();
  static void AddSceneLoadedHandler(std::function<void(int)> handler);
};

// Process-start hooks: added by the modules' Register…Types functions at start-up, run once per
// engine before its first scene loads.
class ProcessStart {
 public:
  static void Register(std::function<void()> hook);
  static void RunAll();
};

}  // namespace orv
