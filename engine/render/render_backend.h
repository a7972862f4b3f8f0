// RenderBackend: the thin submission interface every renderer implements. The render system and
// the UI talk to it in output pixels with the origin at the top left (as SDL draws); converting
// from engine pixels (origin bottom left) is the caller's job.
//
// A frame is BeginFrame(clear) → any number of SetClip/DrawTriangles → optional ReadPixels (what
// was drawn so far) → EndFrame (presents). Textures are uploaded once per key (Sprite::textureKey,
// or a key the UI makes for a text picture) and kept until released or long unused. A backend may
// put small pictures on shared page textures (RegionOf says where).
//
// Implementations: SdlRenderBackend (window or headless) and NullRenderBackend (tests).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <glm/vec2.hpp>

#include "engine/core/color.h"
#include "engine/core/image.h"

namespace orv {

// One vertex: position in output pixels (origin top left), straight-alpha colour, texture
// coordinates (0..1, v down the image rows). Laid out like SDL_Vertex so it is passed as is.
struct RenderVertex {
  float x = 0, y = 0;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

// An axis-aligned rectangle in output pixels, origin top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A texture known to the backend; NoTexture draws vertex colours only.
using TextureId = std::uint32_t;
inline constexpr TextureId NoTexture = 0;

// Where a texture's picture lies: on texture `page` (the texture itself, or a page shared by
// small pictures) at page uv = (u0, v0) + uv × (du, dv).
struct TextureRegion {
  TextureId page = NoTexture;
  float u0 = 0, v0 = 0, du = 1, dv = 1;
};

// Maps the texture coordinates of `vertices` from a picture's own into its page's.
void MapToPage(const TextureRegion& region, std::span<RenderVertex> vertices);

// Float channel to byte: round half to even of clamp01(c) × 255.
std::uint8_t ColorByte(float channel);

class ScreenState;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // A short name for logs: "opengl", "software", "null".
  virtual const char* Name() const = 0;
  // The size of what is drawn, in pixels.
  virtual glm::ivec2 OutputSize() const = 0;

  // The texture for `key`, uploading `image` the first time the key is seen. Returns NoTexture
  // for an empty image or a failed upload (with one "render: ..." warning).
  virtual TextureId TextureFor(std::uint64_t key, const Image& image) = 0;
  // True when `key` has been seen (uploaded, or remembered as failed): `id` is then its texture
  // and it counts as used. Lets a caller skip producing pixels the backend already holds.
  virtual bool FindTexture(std::uint64_t key, TextureId& id) {
    (void)key;
    id = NoTexture;
    return false;
  }
  // Where the picture of `id` lies. Draws may name the picture or, with mapped coordinates,
  // its page; draws of one page can share a call.
  virtual TextureRegion RegionOf(TextureId id) const { return TextureRegion{id}; }
  // Frees the texture of `key` now (a text picture that changed, a sprite whose pixels were
  // replaced). Unknown keys are ignored. A picture on a shared page keeps its pixels in place
  // until the next frame begins, so draws of it already made this frame stay right.
  virtual void ReleaseTexture(std::uint64_t key) = 0;

  virtual void BeginFrame(Color clear) = 0;
  // Restricts drawing to `clip` (null: the whole output) until changed or the frame ends.
  virtual void SetClip(const PixelRect* clip) = 0;
  // Draws triangles: three indices each, or three vertices each when `indices` is empty.
  virtual void DrawTriangles(TextureId texture, std::span<const RenderVertex> vertices,
                             std::span<const int> indices) = 0;
  // Reads back what was drawn since BeginFrame, RGBA8, rows top to bottom. False on failure.
  virtual bool ReadPixels(Image& out) = 0;
  // Ends the frame and shows it (headless: keeps it for ReadPixels until the next BeginFrame).
  virtual void EndFrame() = 0;

  // An upload's identity: differs for every picture uploaded, even one given a freed texture's id,
  // so a caller comparing draws between frames sees a re-uploaded picture as a change.
  virtual std::uint64_t UploadOf(TextureId id) const { return id; }

  // The layer: an offscreen picture of the output's size that a caller draws once and then shows
  // in later frames instead of drawing it all again. BeginLayer sends the draws that follow into
  // it, cleared with `clear` (made, or remade at a new output size, as needed); false when the
  // backend has none. EndLayer sends draws to the frame again. DrawLayer copies it over the whole
  // output without blending. ReleaseLayer frees it; LayerBytes is what it holds now.
  virtual bool BeginLayer(Color clear) {
    (void)clear;
    return false;
  }
  // Sends the draws that follow into the part `part` of the layer drawn last, cleared with
  // `clear` there and clipped to it, the rest of the layer kept; false without a layer of the
  // output's size. EndLayer ends it.
  virtual bool BeginLayerPart(const PixelRect& part, Color clear) {
    (void)part;
    (void)clear;
    return false;
  }
  virtual void EndLayer() {}
  virtual void DrawLayer() {}
  virtual void ReleaseLayer() {}
  virtual std::size_t LayerBytes() const { return 0; }

  // The screen that follows this backend's output size and display dpi from now on (null: none).
  // The render system attaches its engine's screen, so a backend made before its engine, or
  // beside another engine, never resizes a screen it does not draw.
  // The backend holds it by handle: a screen that is gone (its engine ended) is no longer followed.
  void AttachScreen(std::shared_ptr<ScreenState* const> screen);
  ScreenState* attachedScreen() const { return screen_ ? *screen_ : nullptr; }

 protected:
  // Backends report their output size and display dpi here whenever they change.
  void PublishSize(glm::ivec2 size);
  void PublishDpi(float dpi);

 private:
  std::shared_ptr<ScreenState* const> screen_;
  float dpi_ = 0;
};

class Sprite;
// The texture of `sprite`, decoding its pixels only when the backend does not hold them yet and
// releasing them again once uploaded (a sprite from a file decodes them anew if ever needed).
TextureId SpriteTexture(RenderBackend& backend, const Sprite& sprite);

}  // namespace orv
