#include "engine/render/render_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/sprite.h"

namespace orv {

std::uint8_t ColorByte(float channel) {
  // nearbyint rounds half to even under the default rounding mode.
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

TextureId SpriteTexture(RenderBackend& backend, const Sprite& sprite) {
  TextureId id = NoTexture;
  if (backend.FindTexture(sprite.textureKey(), id)) return id;
  id = backend.TextureFor(sprite.textureKey(), sprite.Pixels());
  if (id != NoTexture) sprite.ReleasePixels();
  return id;
}

}  // namespace orv
