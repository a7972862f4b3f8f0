/*
 * Implements the pixel work behind the sprite painters: compositing, adding light, sampling and
 * blurring. Over and Add take straight-alpha colours and premultiply them on the way in, while
 * Draw, Sample and Blurred work on stored values that are premultiplied already. Mixing up the two
 * kinds would apply alpha twice or not at all.
 */
#include "canvas.h"

#include <cmath>
#include <stdexcept>

namespace orv::art {

// The clear colour is spelled out because a default Color has alpha 1 and would start the canvas
// opaque black.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height, Color{0, 0, 0, 0}) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
}

// White at coverage 0.5 on a clear pixel stores 0.5 in all four channels; a second pass gives
// 0.75. x and y are not checked here, so callers must stay inside the canvas.
void Canvas::Over(int x, int y, Color c, float coverage) {
  float a = Clamp01(c.a * coverage);
  if (a <= 0.0f) return;
  Color& d = pixels_[Index(x, y)];
  float keep = 1.0f - a;
  d.r = c.r * a + d.r * keep;
  d.g = c.g * a + d.g * keep;
  d.b = c.b * a + d.b * keep;
  d.a = a + d.a * keep;
}

// The old colour is not dimmed, so rgb may pass 1: white added twice at 0.6 gives rgb 1.2 but
// alpha 0.84.
void Canvas::Add(int x, int y, Color c, float amount) {
  float a = Clamp01(c.a * amount);
  if (a <= 0.0f) return;
  Color& d = pixels_[Index(x, y)];
  d.r += c.r * a;
  d.g += c.g * a;
  d.b += c.b * a;
  d.a = a + d.a * (1.0f - a);
}

void Canvas::Draw(const Canvas& src, int left, int top, float opacity) {
  for (int y = 0; y < src.height_; ++y) {
    int ty = top + y;
    if (ty < 0 || ty >= height_) continue;
    for (int x = 0; x < src.width_; ++x) {
      int tx = left + x;
      if (tx < 0 || tx >= width_) continue;
      Color s = src.At(x, y);
      float a = s.a * opacity;
      Color& d = pixels_[Index(tx, ty)];
      float keep = 1.0f - a;
      // Colour is scaled by opacity alone, since it already contains the source alpha.
      d.r = s.r * opacity + d.r * keep;
      d.g = s.g * opacity + d.g * keep;
      d.b = s.b * opacity + d.b * keep;
      d.a = a + d.a * keep;
    }
  }
}

Color Canvas::Sample(float px, float py) const {
  // Pixel centres lie at half positions: px = 1.5 reads pixel 1 alone, px = 2.0 blends pixels 1
  // and 2 equally.
  float fx = px - 0.5f;
  float fy = py - 0.5f;
  int x0 = static_cast<int>(std::floor(fx));
  int y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0;
  float ty = fy - y0;
  Color out{0, 0, 0, 0};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      int x = x0 + i;
      int y = y0 + j;
      // Skipped neighbours count as clear and the weights are not rescaled, so the picture fades
      // out across its border.
      if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
      float w = (i ? tx : 1.0f - tx) * (j ? ty : 1.0f - ty);
      const Color& c = At(x, y);
      out.r += c.r * w;
      out.g += c.g * w;
      out.b += c.b * w;
      out.a += c.a * w;
    }
  }
  return out;
}

namespace {

// Sigma must be above zero. The kernel reaches three sigmas each way, so sigma 3 gives 19 weights,
// divided by their sum to keep flat areas at their level.
std::vector<float> GaussianKernel(float sigma) {
  int radius = static_cast<int>(std::ceil(sigma * 3.0f));
  std::vector<float> k(static_cast<size_t>(radius) * 2 + 1);
  float sum = 0.0f;
  for (int i = -radius; i <= radius; ++i) {
    float w = std::exp(-0.5f * (i * i) / (sigma * sigma));
    k[i + radius] = w;
    sum += w;
  }
  for (float& w : k) w /= sum;
  return k;
}

}  // namespace

// Blurring rows and then columns equals a full 2D Gaussian at far less cost: sigma 26 takes two
// runs of 157 weights instead of 157 × 157. The canvas itself is left unchanged.
Canvas Canvas::Blurred(float sigma) const {
  std::vector<float> k = GaussianKernel(sigma);
  int radius = static_cast<int>(k.size() / 2);
  Canvas horizontal(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Color acc{0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i) {
        int sx = x + i;
        if (sx < 0 || sx >= width_) continue;
        const Color& c = At(sx, y);
        float w = k[i + radius];
        acc = {acc.r + c.r * w, acc.g + c.g * w, acc.b + c.b * w, acc.a + c.a * w};
      }
      horizontal.Put(x, y, acc);
    }
  }
  Canvas out(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      Color acc{0, 0, 0, 0};
      for (int i = -radius; i <= radius; ++i) {
        int sy = y + i;
        if (sy < 0 || sy >= height_) continue;
        const Color& c = horizontal.At(x, sy);
        float w = k[i + radius];
        acc = {acc.r + c.r * w, acc.g + c.g * w, acc.b + c.b * w, acc.a + c.a * w};
      }
      out.Put(x, y, acc);
    }
  }
  return out;
}

}  // namespace orv::art
