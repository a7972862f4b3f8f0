// SdlRenderBackend: the renderer over SDL2.
//   window mode:   a resizable portrait window ("Orvanta", 540 × 960 by default), an accelerated
//                  renderer with vsync when available, drawing straight to the window.
//   headless mode: SDL's "offscreen" video driver, a hidden window and the OpenGL renderer (EGL
//                  on Mesa) drawing into a target texture of the screen size, so the size can
//                  change freely and ReadPixels returns exactly what was drawn. Without GL it
//                  falls back to the software renderer with one warning.
// Sprites arrive batched as triangles and go to SDL_RenderGeometry untouched. Small pictures
// (labels, UI sprites) share page textures (PagePacker), written with sub-rectangle updates, so
// the draws of many of them can be one call.
// Both modes keep the attached screen (their engine's) in step with the output size. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/page_packer.h"
#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace orv {

struct SdlRenderConfig {
  bool headless = false;
  int width = 540;  // pixels (window mode: window points; high-DPI screens give more pixels)
  int height = 960;
  std::string title = "Orvanta";
  bool vsync = true;           // window mode only
  bool forceSoftware = false;  // skip GL (benchmarks, fallback tests)
};

class SdlRenderBackend final : public RenderBackend {
 public:
  // Null (with a "render: ..." warning) when SDL's video or every renderer fails.
  static std::unique_ptr<SdlRenderBackend> Create(const SdlRenderConfig& config);
  // Starts SDL's video now (Create does it otherwise). Call it before the process starts threads
  // of its own: without a session bus, SDL's video start forks a bus launcher, and a fork while
  // another thread holds an allocator lock can leave the child waiting forever. False, with a
  // "render: ..." warning, when the video cannot start.
  static bool StartVideo(bool headless);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  const char* Name() const override { return rendererName_.c_str(); }
  glm::ivec2 OutputSize() const override { return size_; }
  TextureId TextureFor(std::uint64_t key, const Image& image) override;
  bool FindTexture(std::uint64_t key, TextureId& id) override;
  TextureRegion RegionOf(TextureId id) const override;
  void ReleaseTexture(std::uint64_t key) override;
  void BeginFrame(Color clear) override;
  void SetClip(const PixelRect* clip) override;
  void DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                     std::span<const int> indices) override;
  bool ReadPixels(Image& out) override;
  void EndFrame() override;
  std::uint64_t UploadOf(TextureId id) const override;
  bool BeginLayer(Color clear) override;
  bool BeginLayerPart(const PixelRect& part, Color clear) override;
  void EndLayer() override;
  void DrawLayer() override;
  void ReleaseLayer() override;
  std::size_t LayerBytes() const override;

  bool headless() const { return headless_; }
  bool software() const { return software_; }
  // Opaque pictures at full alpha are drawn without blending (on by default); off blends every
  // draw, for comparison.
  void SetOpaqueWithoutBlending(bool on) { opaqueWithoutBlending_ = on; }
  SDL_Window* window() const { return window_; }
  std::uint32_t windowId() const;
  // Window points → output pixels (differs from 1 on high-DPI screens).
  glm::vec2 PixelsPerPoint() const;

  // Changes the output size: headless remakes its target, window mode resizes the window.
  void Resize(int width, int height);
  // Re-reads the output size after the window changed (the event pump calls it).
  void OnWindowResized();
  // Waits until everything drawn so far has been executed (benchmarks).
  void Sync();

  // Small pictures on shared pages (on by default); off gives every picture a texture of its
  // own, for comparison. Changing it frees every texture: the next draws upload them anew.
  void SetTexturePages(bool on);
  std::size_t TextureCount() const { return byKey_.size(); }
  // Page textures open now.
  std::size_t PageCount() const;

 private:
  struct TextureSlot {
    SDL_Texture* texture = nullptr;
    std::uint64_t key = 0;
    std::uint64_t lastUsedFrame = 0;
    bool opaque = false;   // every texel at alpha 255
    bool blending = true;  // the blend mode last set on the texture
    std::size_t bytes = 0;
    TextureId page = NoTexture;  // a picture on a shared page: the page's id (texture is null)
    PagePacker::Place place;
    bool isPage = false;
    bool leaving = false;      // released, its page place kept until the next frame
    std::uint64_t upload = 0;  // UploadOf
  };

  SdlRenderBackend() = default;
  bool Open(const SdlRenderConfig& config);
  bool MakeTarget(int width, int height);
  void SetSize(glm::ivec2 size);
  void EvictUnused();
  TextureId NewSlot();
  void FreeSlot(TextureId id);
  // Puts `image` on a page; NoTexture when it does not fit or the upload fails.
  TextureId AddToPage(std::uint64_t key, const Image& image);
  void RemoveFromPage(const PagePacker::Place& place);
  void FreeLeavingPlaces();
  // A picture texture (RGBA, blended, filtered); null when it cannot be made.
  SDL_Texture* NewTexture(int width, int height);
  void ReleaseAll();
  // The frame's clear, done when something is first drawn or read.
  void ClearIfPending();
  // Clears the current target (the frame or the layer) to `clear`.
  void ClearTarget(Color clear);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;  // headless only
  SDL_Texture* layer_ = nullptr;
  Color clear_{0, 0, 0, 1};
  bool clearPending_ = false;
  bool frameClearPending_ = false;  // while drawing into the layer
  glm::ivec2 layerSize_{0, 0};
  std::uint64_t uploads_ = 0;
  bool headless_ = false;
  bool software_ = false;
  bool opaqueWithoutBlending_ = true;
  std::string rendererName_;
  glm::ivec2 size_{0, 0};
  std::uint64_t frame_ = 0;
  std::vector<TextureSlot> slots_;  // TextureId − 1 indexes here
  std::vector<TextureId> freeSlots_;
  std::vector<TextureId> leaving_;  // pictures on pages released this frame
  std::unordered_map<std::uint64_t, TextureId> byKey_;
  bool pagesOn_ = true;
  bool pageClosed_ = false;  // since the last check for unused textures
  PagePacker packer_{TexturePageWidth, TexturePageHeight, TexturePagesMax};
  std::vector<TextureId> pageIds_;    // by packer page index; NoTexture while closed
  std::vector<std::uint8_t> padded_;  // a picture with its border, for upload
  std::vector<RenderVertex> mapped_;  // a picture's draw mapped onto its page
};

}  // namespace orv
