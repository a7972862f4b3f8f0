// SpriteCover: the parts of a picture that can change a pixel when it is drawn with linear
// filtering and alpha blending. A pixel whose four filtered texels all have alpha 0 blends with
// alpha 0 and stays as it was, so a renderer may draw only the cover's rectangles instead of the
// whole picture and get the same result bit for bit.
//
// Every texel with alpha above 0 is covered together with a margin of one texel on each side (a
// filtered sample reads the texels within half a texel of it). The rectangles run in bands of
// rows; within a band the covered columns are exact, and gaps narrower than the band are bridged
// (a few spare pixels cost less than more triangles). The rectangles do not overlap.
//
// Drawn faintly (a colour alpha up to FaintTint of 255), texels of alpha up to FaintAlpha add
// nothing either: their product with the colour is below half a level (4 × 31 < 127.5), which
// rounds to alpha 0, or blends by less than half a level, which rounds back to what was there.
// The cover also keeps the rect around the texels above FaintAlpha for such draws.
//
// A picture that is opaque around its centre (a planet's disc) also keeps the radius within which
// every filtered sample is fully opaque: drawn at full alpha, it hides whatever lies beneath
// there, whatever its rotation.
//
// AlphaMask keeps a bit per texel of a picture (alpha above 0) and one for alpha above
// FaintAlpha, so covers of the rects of a shared atlas can be found after its pixels are released.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/image.h"

namespace orv {

// A rectangle of texel edges within a picture, origin top left: texels x0..x1-1, y0..y1-1.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int area() const { return (x1 - x0) * (y1 - y0); }
};

inline constexpr int FaintAlpha = 4;
inline constexpr int FaintTint = 31;

struct SpriteCover {
  int width = 0, height = 0;     // the picture's size in texels
  std::vector<TexelRect> rects;  // disjoint; empty when nothing can show
  TexelRect bounds;              // the smallest rectangle around `rects`
  TexelRect faintBounds;  // around the texels above FaintAlpha, margin included; may be empty
  // In texels about the picture's centre: a sample point within it reads only texels of alpha
  // 255 (its filter's texels lie within 1.5 texels of it). 0 for a picture clear at its centre.
  float solidRadius = 0;

  bool empty() const { return rects.empty(); }
  int area() const;  // texels inside the rectangles
};

class AlphaMask {
 public:
  AlphaMask() = default;
  explicit AlphaMask(const Image& image);

  int width() const { return width_; }
  int height() const { return height_; }
  // Alpha above 0 (faint: above FaintAlpha) at texel (x, y).
  bool At(int x, int y, bool faint = false) const {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x);
    return ((faint ? faint_ : bits_)[i >> 6] >> (i & 63)) & 1;
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint64_t> bits_, faint_;
};

// The cover of a whole picture (none for an image without its pixels).
SpriteCover CoverOf(const Image& image);
// The cover of the w × h picture at (x, y) in `page` (the whole page, or an atlas rect). Texels
// of the page just outside the rect count too: filtering at the rect's edge reads them.
SpriteCover CoverOf(const AlphaMask& page, int x, int y, int w, int h);

}  // namespace orv
