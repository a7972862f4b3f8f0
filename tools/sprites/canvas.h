// An RGBA float canvas (premultiplied alpha) with anti-aliased shape filling.
//
// Shapes are signed distance functions in pixels: negative inside, positive outside. Painters get
// pixel-centre coordinates with the origin at the canvas centre and y pointing up, so sprite art
// is written in the same orientation as the world it is shown in.
#pragma once

#include <vector>

#include "art_math.h"
#include "color.h"

namespace orv::art {

// Box-filter coverage of a pixel by the inside of a distance field, `width` pixels of ramp.
inline float Coverage(float distance, float width = 1.0f) {
  return Clamp01(0.5f - distance / width);
}

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Centre of pixel (x, y) in centre-origin, y-up coordinates.
  Vec2 Local(int x, int y) const { return {x + 0.5f - width_ * 0.5f, height_ * 0.5f - (y + 0.5f)}; }

  // Premultiplied value of a pixel.
  const Color& At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Put(int x, int y, Color premultiplied) { pixels_[Index(x, y)] = premultiplied; }

  // Composites a straight-alpha colour over the pixel with the given coverage.
  void Over(int x, int y, Color c, float coverage = 1.0f);
  // Adds light: rgb * amount * alpha, alpha grows as with Over.
  void Add(int x, int y, Color c, float amount);

  // Fills a shape: coverage from `sdf(p)`, colour from `paint(p, distance)`.
  template <class Sdf, class Paint>
  void Fill(Sdf&& sdf, Paint&& paint, float edgeWidth = 1.0f) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        Vec2 p = Local(x, y);
        float d = sdf(p);
        float cover = Coverage(d, edgeWidth);
        if (cover > 0.0f) Over(x, y, paint(p, d), cover);
      }
    }
  }

  template <class Sdf>
  void FillColor(Sdf&& sdf, Color c, float edgeWidth = 1.0f) {
    Fill(
        sdf, [c](Vec2, float) { return c; }, edgeWidth);
  }

  // Composites `field(p)` (a straight-alpha colour) over every pixel.
  template <class Field>
  void Paint(Field&& field) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) Over(x, y, field(Local(x, y)));
    }
  }

  // Composites another canvas over this one, its top-left corner at pixel (left, top).
  void Draw(const Canvas& src, int left, int top, float opacity = 1.0f);

  // Bilinear sample of premultiplied values at a pixel-space position (y down), clear outside.
  Color Sample(float px, float py) const;

  // Separable Gaussian blur of all channels.
  Canvas Blurred(float sigma) const;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_;
  int height_;
  std::vector<Color> pixels_;
};

}  // namespace orv::art
