// RenderSystem: draws one frame through a RenderBackend.
//   1. clear with the main camera's background colour (black without a main camera)
//   2. the world pass: every attached WorldDrawable's quads, sorted by sorting order, then z
//      (farther first), then creation order; nothing without a main camera
//   3. overlay passes (the UI canvas) in the order they were added
// Both go through a FrameBatcher, which drops what cannot be seen and sends the frame in as few
// calls per texture as keep every overlapping pair in order (the picture is unchanged).
// Buffers are kept between frames, so steady frames allocate nothing.
//
// The bottom of the world rarely changes (a background, a board): the longest start of the
// sorted world draws that has stayed the same for LayerStableFrames frames (same picture and
// upload, vertices, colour, order; the same clear colour and output size), once it covers
// MinLayerScreens screens of pixels, is drawn once into the backend's layer, and later frames
// copy the layer (one opaque screen) and draw only what follows it. A change within it (a piece
// landing on the board) is mended in place: the rect around the draws that differ (as they were
// and as they are) is cleared and drawn anew, clipped to it, with every draw of the layer, which
// gives the very pixels of drawing the whole layer again; a change over more than
// MaxRepairScreens drops the layer until the changed start is stable again. A layer unused for
// ReleaseLayerAfterFrames frames is freed. Blending into the layer's 8-bit RGBA pixels and copying
// them gives the very pixels blending into the frame would.
//
// InstallRenderSystem hands the engine a RenderSystem run as its Render hook; the engine owns
// it from then on. The backend must outlive the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/image.h"
#include "engine/render/frame_batcher.h"
#include "engine/render/render_backend.h"
#include "engine/render/world_drawable.h"

namespace orv {

class Camera;
class Engine;
struct SpriteCover;

struct OverlayFrame {
  int width = 0;  // output pixels
  int height = 0;
};

// A pass drawn after the world, in output pixels (origin top left).
class OverlayPass {
 public:
  virtual ~OverlayPass() = default;
  virtual void Draw(RenderBackend& backend, const OverlayFrame& frame) = 0;
};

struct RenderStats {
  std::size_t quads = 0;      // world quads drawn (after culling)
  std::size_t culled = 0;     // world quads entirely off screen
  std::size_t drawCalls = 0;  // calls sent to the backend for the whole frame (world and overlays)
  std::size_t unseen = 0;     // draws dropped as invisible (alpha 0, clipped away, off screen)
  std::size_t layered = 0;    // world draws shown by copying the layer
  bool layerDrawn = false;    // the layer was drawn anew this frame
  std::size_t layerRepaired = 0;  // pixels of the layer drawn anew this frame around a change
};

class RenderSystem {
 public:
  RenderSystem(Engine& engine, RenderBackend& backend);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The system installed on `engine`, or null.
  static RenderSystem* Of(const Engine& engine);

  RenderBackend& backend() const { return backend_; }

  // Overlays draw after the world in the order added; adding one twice has no effect.
  void AddOverlay(OverlayPass* pass);
  void RemoveOverlay(OverlayPass* pass);

  // Draws the frame and presents it (the Render hook; nothing while frames are drawn on demand).
  void Render();
  // Off: frames are not drawn, only what asks for a picture draws one (Capture, DrawNow), for
  // headless runs of bots that look seldom. On by default.
  void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  bool drawsEveryFrame() const { return drawEveryFrame_; }
  // Draws the current state and presents it, whatever SetDrawEveryFrame says.
  void DrawNow();
  // Draws the current state again, reads it back and presents it, so the picture is exactly
  // what the window shows. False (with a warning) when the backend cannot read back.
  bool Capture(Image& out);
  // Capture written as PNG; false with a "render: ..." warning when it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file);
  // Gives the engine's resources the screen's longer side when the screen has changed (at
  // install and before each frame), so loaders pick pictures sized for it.
  void TellResourcesTheScreen();

  const RenderStats& stats() const { return stats_; }
  // Batching and dropping unseen draws (on by default); off draws call by call, for comparison.
  void SetBatching(bool on) { batcher_.SetEnabled(on); }
  // Drawing each picture only where it can show (on by default), and the world's draws not
  // where a later opaque picture hides them; off draws whole quads.
  void SetTrimming(bool on) { trim_ = on; }
  // Showing the world's unchanged start from the layer (on by default); off draws every draw
  // (the layer counts as unused: kept for ReleaseLayerAfterFrames frames, and used again when
  // turned on within them while still right).
  void SetLayerCache(bool on) { layerOn_ = on; }
  // Frees the layer now (everything is about to move); the world's still start forms it again.
  void DropLayer();

  // Frames the start of the world must stay the same before it is drawn into the layer.
  static constexpr std::uint32_t LayerStableFrames = 4;
  // Screens of pixels that start must cover (its draws' boxes on screen, overlaps counted):
  // copying the layer costs one screen, so less would save little.
  static constexpr float MinLayerScreens = 1.25f;
  // A longer stable start is drawn into the layer anew only when it adds this many screens.
  static constexpr float MinLayerGrowthScreens = 0.25f;
  static constexpr std::uint32_t ReleaseLayerAfterFrames = 60;
  // A change within the layer over more than this many screens of pixels drops it instead.
  static constexpr float MaxRepairScreens = 0.5f;
  // Draws of the layer and of the frame compared pair by pair to find what changed, at most.
  static constexpr std::size_t MaxMatchedPairs = std::size_t{1} << 16;

  // What a further rect of a picture's cover costs, in screen pixels: its two triangles cost a
  // software rasteriser about as much as blending 400 to 800 pixels, and its vertices cost this
  // system and the batcher, so a rect is worth it only where it saves several times that.
  static constexpr float PixelsPerExtraRect = 4096;
  // Trimming a picture's quad must save at least this many screen pixels.
  static constexpr float MinPixelsSaved = 256;
  // A picture opaque about its centre (SpriteCover::solidRadius), drawn at full alpha, hides the
  // world's draws beneath it; below this radius on screen (pixels) it is not worth cutting them.
  static constexpr float MinHidingRadius = 48;

 private:
  // A world draw of this frame: its vertices and indices (counted from its first vertex) in
  // worldVertices_ / worldIndices_.
  struct WorldDraw {
    TextureId texture;
    std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    std::uint64_t signature;  // what it draws, to compare with the draw at its place last frame
    float pixels;             // its bounding box on screen
    float x0, y0, x1, y1;     // that box, cut to the output
  };
  struct SortKey {
    int sortingOrder;
    float z;
    std::uint64_t order;
    std::uint32_t index;
  };

  void DrawFrame();
  void DrawWorld(const Camera& camera);
  bool drawEveryFrame_ = true;
  void CollectWorldDraws(const Camera& camera);
  // Ages the draws against last frame's and picks what the layer shows; true to draw it anew.
  bool ChooseLayer(Color clear);
  // With the start of this frame's draws no longer what the layer shows: plans to mend the
  // layer (repair_), choosing how many of this frame's draws it then holds; false when the
  // change is too large.
  bool PlanRepair(std::size_t lastCount);
  void KeepLayerDraws();
  void SendWorldDraws(std::size_t from, std::size_t to);
  void NoteLayerUnused();
  bool AppendQuad(const WorldQuad& quad, const glm::mat4& worldToPixels, glm::vec2 output);
  // How a picture with a cover is drawn: the whole quad, the one rect around its cover, or every
  // rect of the cover (whichever draws the fewest pixels, counting triangles as pixels). A faint
  // draw (colour alpha up to FaintTint) takes the rect around the texels above FaintAlpha.
  enum class CoverUse { Whole, Bounds, Rects };
  static CoverUse ChooseCover(const SpriteCover& cover, bool faint, const glm::mat4& m,
                              const glm::vec2 (&corners)[4], glm::vec2 output);
  void TakeBatcherStats();
  // The discs of this frame's world draws that hide what lies beneath them, in sorted order.
  void FindHidingDiscs(const glm::mat4& worldToPixels);
  // Leaves out of the draw in vertices_ / indices_ (at `sorted` in the order) the parts that a
  // later hiding disc covers: axis-aligned rects are cut around it, others dropped when inside.
  void CutHidden(std::size_t sorted);

  Engine& engine_;
  RenderBackend& backend_;
  FrameBatcher batcher_;
  std::vector<OverlayPass*> overlays_;
  std::vector<WorldQuad> quads_;
  std::vector<SortKey> keys_;
  std::vector<RenderVertex> vertices_;
  std::vector<int> indices_;
  struct HidingDisc {
    std::size_t sorted;  // its draw's place in keys_
    glm::vec2 centre;    // output pixels
    float radius;        // output pixels, a pixel's margin taken off
  };
  std::vector<HidingDisc> discs_;
  std::vector<RenderVertex> cutVertices_;
  std::vector<WorldDraw> worldDraws_;
  std::vector<RenderVertex> worldVertices_;
  std::vector<int> worldIndices_;
  std::vector<std::uint64_t> lastSignatures_;
  std::vector<std::uint32_t> ages_;  // frames each draw and all before it have stayed the same
  std::uint64_t lastFrameKey_ = 0;   // clear colour and output size of last frame
  std::size_t layered_ = 0;          // draws the layer holds, 0 for none
  struct LayerDraw {
    std::uint64_t signature;
    float x0, y0, x1, y1;
  };
  std::vector<LayerDraw> layerDraws_;  // what the layer shows, in order
  PixelRect repair_;                   // the part of the layer to draw anew this frame
  std::vector<std::uint16_t> common_;  // PlanRepair's table of common runs
  bool repairDue_ = false;
  std::size_t stableDraws_ = 0;     // of this frame, stable long enough for the layer
  std::uint32_t framesUnused_ = 0;  // since the layer was last shown
  bool layerOn_ = true;
  RenderStats stats_;
  bool trim_ = true;
  std::uint64_t screenGeneration_ = ~std::uint64_t{0};  // the screen the resources last heard of
};

// Creates the engine's render system and runs it as the engine's Render hook. Installing twice
// keeps the first (with a warning).
RenderSystem& InstallRenderSystem(Engine& engine, RenderBackend& backend);

}  // namespace orv
