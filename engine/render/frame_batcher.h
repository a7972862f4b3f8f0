// FrameBatcher: a RenderBackend in front of the real one that holds a frame's draws and sends
// them, when the frame is read back or ends, in as few calls as the picture allows.
//
// A draw nobody can see is dropped: every vertex at alpha 0 (blending it changes no pixel), or
// its bounding box outside the output or the clip. A kept draw joins the latest earlier batch of
// the same texture and clip unless a draw in some batch between (one sent after that batch)
// shares a pixel with it, judged by bounding boxes. So draws that overlap keep their order, and
// every pixel receives exactly the blends it would have received call by call: the picture is
// the same, only the number of calls changes.
//
// A draw of a picture on a shared page (RenderBackend::RegionOf) is held as a draw of the page,
// so pictures of one page batch together; its texture coordinates are mapped onto the page as
// it is sent (a picture keeps its place on the page until the frame ends).
//
// Releasing a texture of its own sends what is held first, as a held draw may use it; a picture
// on a page keeps its place until the frame ends, so nothing is sent early.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_backend.h"

namespace orv {

class FrameBatcher final : public RenderBackend {
 public:
  // How many batches back a draw may travel to join one of its texture.
  static constexpr int LookBack = 32;

  explicit FrameBatcher(RenderBackend& target) : target_(target) {}

  const char* Name() const override { return target_.Name(); }
  glm::ivec2 OutputSize() const override { return target_.OutputSize(); }
  TextureId TextureFor(std::uint64_t key, const Image& image) override {
    return target_.TextureFor(key, image);
  }
  bool FindTexture(std::uint64_t key, TextureId& id) override {
    return target_.FindTexture(key, id);
  }
  void ReleaseTexture(std::uint64_t key) override;
  void BeginFrame(Color clear) override;
  void SetClip(const PixelRect* clip) override;
  void DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                     std::span<const int> indices) override;
  bool ReadPixels(Image& out) override;
  void EndFrame() override;
  std::uint64_t UploadOf(TextureId id) const override { return target_.UploadOf(id); }
  // Layer calls send what is held first, so every draw lands where it was made.
  bool BeginLayer(Color clear) override;
  bool BeginLayerPart(const PixelRect& part, Color clear) override;
  void EndLayer() override;
  void DrawLayer() override;
  void ReleaseLayer() override { target_.ReleaseLayer(); }
  std::size_t LayerBytes() const override { return target_.LayerBytes(); }

  // Sends every held draw to the target now.
  void Flush();
  // Off: every draw goes to the target as it comes, nothing dropped (the picture to compare with).
  void SetEnabled(bool on) {
    Flush();
    enabled_ = on;
  }

  // Since the frame began: calls sent to the target, draws received and draws dropped unseen.
  std::size_t callsSent() const { return sent_; }
  std::size_t drawsReceived() const { return received_; }
  std::size_t drawsDropped() const { return dropped_; }

 private:
  struct Box {
    float x0, y0, x1, y1;
  };
  struct Draw {
    TextureId texture;  // as drawn: a picture of its own, or one on the batch's page
    int clip;           // index into clips_, -1 for none
    Box box;
    std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    int next;  // the next draw of its batch, -1 at the end
  };
  struct Batch {
    TextureId texture;  // the page of its pictures
    int clip;
    Box box;  // union of its draws' boxes
    int first, last;
  };

  bool Overlaps(const Batch& batch, const Box& box) const;

  RenderBackend& target_;
  bool enabled_ = true;
  std::vector<PixelRect> clips_;
  int clip_ = -1;
  std::vector<RenderVertex> vertices_;
  std::vector<int> indices_;  // per draw, counted from its first vertex
  std::vector<Draw> draws_;
  std::vector<Batch> batches_;
  std::vector<RenderVertex> outVertices_;
  std::vector<int> outIndices_;
  std::size_t sent_ = 0;
  std::size_t received_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace orv
