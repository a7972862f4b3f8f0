// TapRouter: turns queued pointer events into taps, as the engine's Input hook (before Update).
// Each press goes first to the UI hit tester, if one is set; a press the UI does not take goes
// to the topmost world object whose active, enabled TapArea contains the point (seen through
// the main camera), and every enabled component of that object gets OnTap() once for it.
// Topmost: the highest SpriteRenderer sorting order on the object or its children (objects
// without one rank lowest), then the nearest z, then the later object in scene order.
// Releases, moves and wheel steps go to the UI only. A miss does nothing.
//
// Injected taps (TapAt, TapObject) are queued like a finger's and handled in the next Input
// phase. InstallTapRouter gives the engine a router it owns; the queue must outlive the engine.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/input/input_queue.h"
#include "engine/input/ui_hit_tester.h"

namespace orv {

class Component;
class Engine;
class GameObject;
class SpriteRenderer;

struct TapStats {
  long uiPresses = 0;  // presses the UI took
  long worldTaps = 0;  // presses delivered to a TapArea object
  long misses = 0;     // presses nothing took
};

class TapRouter {
 public:
  TapRouter(Engine& engine, InputQueue& queue);
  ~TapRouter();
  TapRouter(const TapRouter&) = delete;
  TapRouter& operator=(const TapRouter&) = delete;

  // The router installed on `engine`, or null.
  static TapRouter* Of(const Engine& engine);

  InputQueue& queue() const { return queue_; }
  // The UI that sees presses first; null: none. The UI clears it before it goes away.
  void SetUiHitTester(UiHitTester* ui) { ui_ = ui; }
  UiHitTester* uiHitTester() const { return ui_; }

  // Routes the events queued so far (the Input hook). Events queued while routing wait for
  // the next call.
  void ProcessInput();

  // The object a press at `position` (engine pixels) would tap in the world, ignoring the UI.
  GameObject* WorldObjectAt(glm::vec2 position);

  // A press and release at `position` (engine pixels, origin bottom left), routed like a finger's.
  void TapAt(glm::vec2 position);
  // A tap at the screen point of `object`'s TapArea centre, as a player would make it (so a UI
  // panel over it takes it instead). False with the reason in `error` when the object has no
  // active TapArea, there is no main camera, or the point is off screen.
  bool TapObject(const GameObject* object, std::string* error = nullptr);

  const TapStats& stats() const { return stats_; }
  // The object that got the latest world tap (null once destroyed).
  GameObject* lastTapped() const { return lastTapped_.Get(); }

 private:
  void DeliverTap(GameObject* object);
  int TopSortingOrder(GameObject* object);

  Engine& engine_;
  InputQueue& queue_;
  UiHitTester* ui_ = nullptr;
  TapStats stats_;
  Ref<GameObject> lastTapped_;
  std::vector<SpriteRenderer*> renderers_;  // scratch, reused
  std::vector<Ref<Component>> targets_;     // scratch, reused
};

// Creates the engine's tap router and runs it as the engine's Input hook. Installing twice
// keeps the first (with a warning).
TapRouter& InstallTapRouter(Engine& engine, InputQueue& queue);

}  // namespace orv
