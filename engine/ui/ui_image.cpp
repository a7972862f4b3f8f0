/*
 * Turns a sprite, or a flat colour, into quads for the mesh the caller passes in, and reports the
 * sprite's size in canvas units for layout. Drawing fills in the mesh's texture fields first, then
 * adds either sliced cells or one quad, leaving the arithmetic to two free functions that touch no
 * component state. Drawing sliced cells takes the reference density from the draw info, while
 * sizing asks the canvas; both share one conversion.
 */
#include "engine/ui/ui_image.h"

#include "engine/ui/canvas.h"

namespace orv {

void UiImage::Reflect(FieldList& f) {
  Graphic::Reflect(f);
  f.Add("sprite", sprite);
  f.AddEnum("imageType", imageType, {"Simple", "Sliced"});  // "type" names the component in files
  f.Add("preserveAspect", preserveAspect);
}

// A sprite at 200 pixels per unit against a reference of 100 gives 2, so 64 pixels span 32 units.
// The result stays above zero because callers divide by it.
float UiImage::PixelsPerUnit(float referencePixelsPerUnit) const {
  const float spritePpu = sprite ? sprite->pixelsPerUnit : 100;
  const float ref = referencePixelsPerUnit > 0 ? referencePixelsPerUnit : 100;
  const float ppu = spritePpu / ref;
  return ppu > 0 ? ppu : 1;
}

float UiImage::pixelsPerUnit() const {
  const Canvas* c = canvas();
  return PixelsPerUnit(c ? c->referencePixelsPerUnit() : 100);
}

void UiImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  const glm::vec2 size = glm::vec2(sprite->width(), sprite->height()) / pixelsPerUnit();
  // The size delta equals the size only when both anchors coincide, so the anchors are collapsed
  // before it is set.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(size);
}

float UiImage::PreferredSize(RectAxis axis) const {
  if (!sprite) return 0;
  const int i = static_cast<int>(axis);
  // Borders of 12 left and 12 right at a density of 1 prefer a width of 24, however wide the
  // sprite is.
  const bool sliced = imageType == ImageType::Sliced && sprite->hasBorder();
  const float pixels =
      sliced ? (i == 0 ? sprite->border.x + sprite->border.z : sprite->border.y + sprite->border.w)
             : static_cast<float>(i == 0 ? sprite->width() : sprite->height());
  return pixels / pixelsPerUnit();
}

void UiImage::Populate(UiMesh& mesh, const UiDrawInfo& info) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  UiRect r = rt->rect();
  // The texture fields are not touched on this path, so the mesh must arrive cleared for the quad
  // to be solid colour.
  if (!sprite || sprite->image.Empty()) {
    mesh.Add(r.min, r.max(), {0, 1}, {1, 0}, color);
    return;
  }
  mesh.image = &sprite->image;
  mesh.sprite = sprite.Get();
  mesh.textureKey = sprite->textureKey();
  const glm::vec2 pixels(sprite->width(), sprite->height());
  if (imageType == ImageType::Sliced && sprite->hasBorder()) {
    const float ppu = PixelsPerUnit(info.referencePixelsPerUnit);
    AppendSlicedQuads(mesh, r, sprite->border / ppu, pixels, sprite->border, color);
    return;
  }
  if (preserveAspect && imageType == ImageType::Simple)
    r = PreserveAspectRect(r, rt->pivot(), pixels);
  mesh.Add(r.min, r.max(), {0, 1}, {1, 0}, color);
}

UiRect PreserveAspectRect(const UiRect& rect, glm::vec2 pivot, glm::vec2 spriteSize) {
  // The negated test also returns the rect unchanged for NaN sizes, and keeps zero out of the
  // divisions below.
  if (!(spriteSize.x > 0 && spriteSize.y > 0 && rect.size.x > 0 && rect.size.y > 0)) return rect;
  UiRect out = rect;
  const float spriteRatio = spriteSize.x / spriteSize.y;
  const float rectRatio = rect.size.x / rect.size.y;
  // A 200 × 100 sprite in a 100 × 100 rect compares 2 with 1: the height becomes 50, and a pivot y
  // of 0.5 raises the bottom edge by 25.
  if (spriteRatio > rectRatio) {
    out.size.y = rect.size.x / spriteRatio;
    out.min.y += (rect.size.y - out.size.y) * pivot.y;
  } else {
    out.size.x = rect.size.y * spriteRatio;
    out.min.x += (rect.size.x - out.size.x) * pivot.x;
  }
  return out;
}

void AppendSlicedQuads(UiMesh& mesh, const UiRect& rect, glm::vec4 border, glm::vec2 spritePixels,
                       glm::vec4 borderPixels, const Color& color) {
  // Borders that do not fit shrink together, keeping their ratio.
  const float sumX = border.x + border.z, sumY = border.y + border.w;
  // Borders of 30 and 10 in a rect 20 wide get k = 0.5 and become 15 and 5, leaving no width for
  // the middle column.
  if (sumX > rect.size.x && sumX > 0) {
    const float k = rect.size.x / sumX;
    border.x *= k;
    border.z *= k;
  }
  if (sumY > rect.size.y && sumY > 0) {
    const float k = rect.size.y / sumY;
    border.y *= k;
    border.w *= k;
  }
  const glm::vec2 lo = rect.min, hi = rect.max();
  const float xs[4] = {lo.x, lo.x + border.x, hi.x - border.z, hi.x};
  const float ys[4] = {lo.y, lo.y + border.y, hi.y - border.w, hi.y};
  // Texture rows run top to bottom: the bottom edge of the rect samples v = 1.
  const float us[4] = {0, borderPixels.x / spritePixels.x, 1 - borderPixels.z / spritePixels.x, 1};
  // A bottom border of 16 in a sprite 64 high takes v from 1 to 0.75. Shrunken borders keep these
  // coordinates, so corners are squeezed rather than cropped.
  const float vs[4] = {1, 1 - borderPixels.y / spritePixels.y, borderPixels.w / spritePixels.y, 0};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Testing for below zero as well drops a middle cell that rounding has left slightly
      // inverted.
      if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
      mesh.Add({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
               {us[col + 1], vs[row + 1]}, color);
    }
  }
}

}  // namespace orv
