// Text rasteriser: draws a TextLayout into an RGBA image the size of its rect.
//
// The image is straight-alpha RGBA8, rows top to bottom, (round(layout.width),
// round(layout.height)) pixels; glyphs outside it are clipped. Each run is drawn in its tag colour,
// or the label colour when it has none. An outline, when asked for, is the glyphs stroked by
// FontLibrary::OutlinePixels(width, pixel size) pixels in the outline colour, drawn behind the fill
// of every run. The same layout and style always give the same pixels.
#pragma once

#include "engine/core/image.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace orv {

struct TextRasterStyle {
  TextColor color;         // the label colour
  float outlineWidth = 0;  // 0..1 of the font size's stroke scale; 0: no outline
  TextColor outlineColor{0, 0, 0, 255};
};

// Image sides are clamped to this, so a runaway rect cannot allocate without bound.
inline constexpr int MaxTextImageSide = 8192;

Image RasterizeText(const TextLayout& layout, const TextRasterStyle& style,
                    FontLibrary& fonts = FontLibrary::Default());

}  // namespace orv
