// WorldDrawable: anything that puts sprite quads into the world pass (sprite renderers, particle
// emitters). The render system asks every registered drawable for its quads each frame, sorts
// them by sorting order, then by z (farther first), then by `order`, and batches them.
//
// A drawable takes part while it is attached to the world pass: a component attaches in
// OnEnable and detaches in OnDisable (the destructor detaches too). Attachment is per engine:
// the engine at hand keeps its attached drawables as a service (WorldDrawables), so it works
// before any render system is installed.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/color.h"

namespace orv {

class Engine;
class Sprite;
class WorldDrawable;

// The drawables attached to one engine's world pass, in no particular order. The list keeps its
// capacity, so a pool that toggles its sprites never reallocates; when it goes (with its
// engine) the drawables still attached are let go.
class WorldDrawables {
 public:
  WorldDrawables() = default;
  ~WorldDrawables();
  WorldDrawables(const WorldDrawables&) = delete;
  WorldDrawables& operator=(const WorldDrawables&) = delete;

  const std::vector<WorldDrawable*>& all() const { return attached_; }

 private:
  friend class WorldDrawable;
  std::vector<WorldDrawable*> attached_;
};

struct WorldQuad {
  const Sprite* sprite = nullptr;  // null: a solid quad of `size`
  // Maps the sprite's own units (pivot at the origin, one unit = one world unit at scale 1) to
  // world space: usually the transform's local-to-world matrix.
  glm::mat4 world{1.0f};
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  float z = 0;              // world z; larger is farther from the camera
  std::uint64_t order = 0;  // tie-break: creation order of the drawable
  bool flipX = false;
  bool flipY = false;
  glm::vec2 size{1, 1};  // solid quads only: size in the quad's own units, centred on its origin
};

class WorldDrawable {
 public:
  WorldDrawable();
  virtual ~WorldDrawable();
  WorldDrawable(const WorldDrawable&) = delete;
  WorldDrawable& operator=(const WorldDrawable&) = delete;

  // Appends this frame's quads; must not allocate once `out` has grown (it is reused).
  virtual void CollectQuads(std::vector<WorldQuad>& out) const = 0;

  // Creation order of this drawable (process-wide, increasing): the last sorting tie-break.
  std::uint64_t drawOrder() const { return drawOrder_; }
  bool attachedToWorld() const { return world_ != nullptr; }

  // The drawables attached to `engine`'s world pass, in no particular order.
  static const std::vector<WorldDrawable*>& AttachedTo(const Engine& engine);

 protected:
  // Joins the world pass of `engine` (the drawable's object's) / leaves it; repeated calls are
  // harmless.
  void AttachToWorld(Engine* engine);
  void DetachFromWorld();

 private:
  friend class WorldDrawables;
  WorldDrawables* world_ = nullptr;
  std::size_t attachedIndex_ = 0;  // position in the list, for a constant-time detach
  std::uint64_t drawOrder_;
};

}  // namespace orv
