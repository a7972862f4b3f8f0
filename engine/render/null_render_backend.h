// NullRenderBackend: a renderer that draws nothing and records what it was asked to draw, for
// tests. It keeps the vertices and draw calls of the current frame (buffers reused frame to
// frame) and counts frames, draws and uploads. It never touches SDL. With texture pages on it
// places small pictures on pages as SdlRenderBackend does (no pixels), so call counts match.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/page_packer.h"
#include "engine/render/render_backend.h"

namespace orv {

class NullRenderBackend final : public RenderBackend {
 public:
  struct DrawCall {
    TextureId texture = NoTexture;
    std::uint64_t textureKey = 0;  // 0 for NoTexture
    std::size_t firstVertex = 0;   // into vertices()
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
    std::size_t firstIndex = 0;  // into indices(), which count from the call's first vertex
    std::optional<PixelRect> clip;
  };

  // Keeps the attached screen at its size, as a platform does.
  explicit NullRenderBackend(int width = 540, int height = 960);

  const char* Name() const override { return "null"; }
  glm::ivec2 OutputSize() const override { return size_; }
  TextureId TextureFor(std::uint64_t key, const Image& image) override;
  bool FindTexture(std::uint64_t key, TextureId& id) override;
  TextureRegion RegionOf(TextureId id) const override;
  void ReleaseTexture(std::uint64_t key) override;
  void BeginFrame(Color clear) override;
  void SetClip(const PixelRect* clip) override;
  void DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                     std::span<const int> indices) override;
  // An image of the output size filled with the clear colour.
  bool ReadPixels(Image& out) override;
  void EndFrame() override { ++framesEnded_; }

  void Resize(int width, int height);
  // Small pictures on shared pages, as the SDL backend puts them (off by default, so a test
  // sees one texture a picture). Changing it forgets every texture.
  void SetTexturePages(bool on);
  std::size_t pageCount() const;

  // ---- what the last frame held ----
  const std::vector<DrawCall>& drawCalls() const { return draws_; }
  const std::vector<RenderVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  Color clearColor() const { return clear_; }
  // Triangles drawn in the last frame.
  std::size_t TriangleCount() const;

  // ---- counters since construction ----
  long framesBegun() const { return framesBegun_; }
  long framesEnded() const { return framesEnded_; }
  long uploads() const { return uploads_; }
  std::size_t textureCount() const { return byKey_.size(); }

 private:
  glm::ivec2 size_;
  Color clear_{0, 0, 0, 1};
  std::optional<PixelRect> clip_;
  std::vector<DrawCall> draws_;
  std::vector<RenderVertex> vertices_;
  std::vector<int> indices_;
  std::unordered_map<std::uint64_t, TextureId> byKey_;
  std::unordered_map<TextureId, std::uint64_t> keyOf_;
  struct OnPage {
    TextureId page;
    PagePacker::Place place;
  };
  std::unordered_map<TextureId, OnPage> onPage_;
  std::vector<TextureId> pageIds_;
  std::vector<TextureId> leaving_;  // pictures on pages released this frame
  bool pagesOn_ = false;
  PagePacker packer_{TexturePageWidth, TexturePageHeight, TexturePagesMax};
  TextureId nextId_ = 1;
  long framesBegun_ = 0;
  long framesEnded_ = 0;
  long uploads_ = 0;
};

}  // namespace orv
