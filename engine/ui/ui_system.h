// UiSystem: the UI of one engine. It keeps the enabled canvases, fits them to the screen and runs
// their layout before they draw (the PreRender hook), draws them as the render system's overlay
// pass (UiRenderer) and takes pointer presses before the world (EventSystem as the tap router's
// UiHitTester). It hooks itself into the render system and the tap router whenever they are
// installed, before or after it.
//
// InstallUi gives an engine its UI (once; later calls return it). Every engine gets one before
// its first scene loads; otherwise the first enabled Canvas installs it, which adds frame hooks
// and so must not happen from inside a frame hook (an OnTap, a render pass).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/event_system.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_renderer.h"

namespace orv {

class Canvas;
class Engine;
class Graphic;

class UiSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The UI installed on `engine`, or null.
  static UiSystem* Of(const Engine& engine);

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // The root canvases of active objects in draw order: sorting order, then scene order.
  const std::vector<Canvas*>& SortedCanvases();

  // Fits every root canvas to the screen and runs its layout (done before every draw and every
  // pointer press; cheap when nothing changed).
  void Refresh();
  // The topmost graphic that takes a tap at `position` (screen pixels, origin bottom left): an
  // active, enabled tap target containing the point, with no canvas group above it blocking
  // taps off and inside every mask above it. Later in draw order wins; alpha is not consulted.
  Graphic* Raycast(glm::vec2 position);

  EventSystem& events() { return events_; }
  UiRenderer& renderer() { return renderer_; }
  // Hooks into the engine's render system and tap router if they are there and not yet used.
  void Attach();

 private:
  struct Entry {
    Canvas* canvas;
    int sortingOrder;
    int list;   // 0: the scene, 1: objects that survive loads
    int root;   // sibling index of the canvas's root object
    int added;  // registration order
  };

  Engine& engine_;
  std::vector<Canvas*> canvases_;
  std::vector<Entry> entries_;
  std::vector<Canvas*> sorted_;
  EventSystem events_;
  UiRenderer renderer_;
  UiLayout layout_;
};

UiSystem& InstallUi(Engine& engine);

}  // namespace orv
