// Image: a CPU-side RGBA8 picture (straight alpha, rows top to bottom).
// Shared by sprite loading, text rasterisation, the renderer's textures and PNG capture.
#pragma once

#include <cstdint>
#include <vector>

namespace orv {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* Pixel(int x, int y) {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
  const std::uint8_t* Pixel(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
  static Image Blank(int w, int h) {
    return Image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
  }
};

}  // namespace orv
