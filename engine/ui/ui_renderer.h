// UiRenderer: the overlay pass that draws the canvases after the world: root canvases by sorting
// order then scene order, each in hierarchy order. Every graphic's quads are mapped from its
// rect space to output pixels, multiplied by its tint and the canvas-group alpha, clipped by the
// masks above it (graphics wholly outside a mask or the screen are skipped) and batched while
// the texture and clip stay the same. Buffers are reused, so steady frames allocate nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_walk.h"

namespace orv {

class UiSystem;

struct UiRenderStats {
  std::size_t graphics = 0;  // graphics drawn
  std::size_t culled = 0;    // skipped: outside their mask or the screen
  std::size_t drawCalls = 0;
};

class UiRenderer final : public OverlayPass {
 public:
  explicit UiRenderer(UiSystem& ui) : ui_(ui) {}

  void Draw(RenderBackend& backend, const OverlayFrame& frame) override;
  const UiRenderStats& stats() const { return stats_; }

 private:
  void DrawGraphic(Graphic* graphic, const UiNodeState& state);
  void Flush();

  UiSystem& ui_;
  RenderBackend* backend_ = nullptr;
  OverlayFrame frame_;
  UiDrawInfo info_;
  UiMesh mesh_;
  std::vector<RenderVertex> vertices_;
  std::vector<int> indices_;
  TextureId batchTexture_ = NoTexture;
  bool batchClipped_ = false;
  PixelRect batchClip_;
  bool backendClipped_ = false;
  UiRenderStats stats_;
};

}  // namespace orv
