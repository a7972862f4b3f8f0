// UiImage (scene type "Image"): draws a sprite, or a solid quad of its colour when it has none,
// over its rect. Final pixel = texel × colour × tint × the alpha of every canvas group above.
//   Simple:  the sprite stretched over the rect; with preserveAspect the drawn rect shrinks on
//            one axis to the sprite's aspect and the leftover is split by the rect's pivot.
//   Sliced:  a 3×3 grid from the sprite's border (L, B, R, T in sprite pixels; in canvas units
//            border / pixelsPerUnit): corners unscaled, edges stretched along one axis, the
//            centre both ways. When the rect is smaller than L + R (or B + T) both borders of that
//            axis shrink by rect / (L + R). A sprite without a border draws Simple (without
//            preserveAspect); preserveAspect is ignored when sliced.
// pixelsPerUnit = sprite pixels per unit / the canvas's reference pixels per unit (100).
// Layout: preferred size = sprite size / pixelsPerUnit (sliced: the border sums), none: 0.
#pragma once

#include <glm/vec4.hpp>

#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_source.h"

namespace orv {

enum class ImageType { Simple, Sliced };

class UiImage : public Graphic, public LayoutSource {
  // Scene files and the console call it "Image" (the plain name is taken by the pixel buffer).
  ORV_COMPONENT_NAMED(UiImage, "Image")

 public:
  AssetPtr<Sprite> sprite;
  ImageType imageType = ImageType::Simple;
  bool preserveAspect = false;

  void Reflect(FieldList& f) override;
  void Populate(UiMesh& mesh, const UiDrawInfo& info) override;

  // Sprite pixels per canvas unit on this image's canvas.
  float pixelsPerUnit() const;
  // Sizes the rect to the sprite's native size (sprite pixels / pixelsPerUnit).
  void SetNativeSize();

  float PreferredSize(RectAxis axis) const override;

 private:
  float PixelsPerUnit(float referencePixelsPerUnit) const;
};

// ---- geometry, shared with tests ----

// The part of `rect` a sprite of `spriteSize` fills keeping its aspect, the leftover split by
// pivot.
UiRect PreserveAspectRect(const UiRect& rect, glm::vec2 pivot, glm::vec2 spriteSize);

// The nine cells of a sliced sprite over `rect`. `border` is (L, B, R, T) in canvas units,
// `spritePixels` the sprite's size and `borderPixels` its border in pixels (for the texture
// coordinates). Cells of zero area are left out.
void AppendSlicedQuads(UiMesh& mesh, const UiRect& rect, glm::vec4 border, glm::vec2 spritePixels,
                       glm::vec4 borderPixels, const Color& color);

}  // namespace orv
