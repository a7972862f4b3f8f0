#include "engine/render/render_backend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/sprite.h"
#include "engine/render/screen.h"

namespace orv {

void RenderBackend::AttachScreen(std::shared_ptr<ScreenState* const> screen) {
  screen_ = std::move(screen);
  ScreenState* s = attachedScreen();
  if (!s) return;
  const glm::ivec2 size = OutputSize();
  s->SetSize(size.x, size.y);
  s->SetDpi(dpi_);
}

void RenderBackend::PublishSize(glm::ivec2 size) {
  if (ScreenState* s = attachedScreen()) s->SetSize(size.x, size.y);
}

void RenderBackend::PublishDpi(float dpi) {
  dpi_ = dpi;
  if (ScreenState* s = attachedScreen()) s->SetDpi(dpi);
}

void MapToPage(const TextureRegion& region, std::span<RenderVertex> vertices) {
  for (RenderVertex& v : vertices) {
    v.u = region.u0 + v.u * region.du;
    v.v = region.v0 + v.v * region.dv;
  }
}

std::uint8_t ColorByte(float channel) {
  // nearbyint rounds half to even under the default rounding mode.
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

TextureId SpriteTexture(RenderBackend& backend, const Sprite& drawn) {
  // Sprites of one atlas share its texture (and keep it in use while any of them is drawn).
  const Sprite& sprite = drawn.texturePage();
  TextureId id = NoTexture;
  if (backend.FindTexture(sprite.textureKey(), id)) return id;
  id = backend.TextureFor(sprite.textureKey(), sprite.Pixels());
  drawn.KeepCover();  // while the pixels are at hand
  if (id != NoTexture) sprite.ReleasePixels();
  return id;
}

}  // namespace orv
