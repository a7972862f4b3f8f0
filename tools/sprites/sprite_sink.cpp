#include "sprite_sink.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace orv::art {

namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Straight colour of every pixel that has any alpha; clear pixels stay marked as empty.
void Unpremultiply(const Canvas& canvas, std::vector<uint8_t>& out, std::vector<bool>& filled) {
  int w = canvas.Width();
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < w; ++x) {
      const Color& c = canvas.At(x, y);
      size_t i = static_cast<size_t>(y) * w + x;
      uint8_t a = ToByte(c.a);
      out[i * 4 + 3] = a;
      if (a == 0) continue;
      out[i * 4 + 0] = ToByte(c.r / c.a);
      out[i * 4 + 1] = ToByte(c.g / c.a);
      out[i * 4 + 2] = ToByte(c.b / c.a);
      filled[i] = true;
    }
  }
}

// Grows colour a few pixels into the clear area, averaging the filled neighbours.
void BleedEdges(int w, int h, std::vector<uint8_t>& px, std::vector<bool>& filled) {
  constexpr int Passes = 4;
  for (int pass = 0; pass < Passes; ++pass) {
    std::vector<bool> next = filled;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (filled[i]) continue;
        int sum[3] = {0, 0, 0};
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx;
            int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            size_t n = static_cast<size_t>(ny) * w + nx;
            if (!filled[n]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += px[n * 4 + c];
            ++count;
          }
        }
        if (count == 0) continue;
        for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<uint8_t>(sum[c] / count);
        next[i] = true;
      }
    }
    filled.swap(next);
  }
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

std::vector<uint8_t> ToRgba8(const Canvas& canvas) {
  size_t count = static_cast<size_t>(canvas.Width()) * canvas.Height();
  std::vector<uint8_t> px(count * 4, 0);
  std::vector<bool> filled(count, false);
  Unpremultiply(canvas, px, filled);
  BleedEdges(canvas.Width(), canvas.Height(), px, filled);
  return px;
}

SpriteSink::SpriteSink(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
  if (!std::filesystem::is_directory(contentDir_)) {
    throw std::runtime_error("content folder not found: " + contentDir_.string());
  }
}

std::filesystem::path SpriteSink::Prepare(const std::string& resource) {
  std::filesystem::path png = contentDir_ / (resource + ".png");
  std::filesystem::create_directories(png.parent_path());
  return png;
}

void SpriteSink::Save(const std::string& resource, const Canvas& canvas, const SpriteMeta& meta) {
  std::filesystem::path png = Prepare(resource);
  std::vector<uint8_t> px = ToRgba8(canvas);
  if (!stbi_write_png(png.c_str(), canvas.Width(), canvas.Height(), 4, px.data(),
                      canvas.Width() * 4)) {
    throw std::runtime_error("cannot write " + png.string());
  }
  written_.push_back(png);
  WriteMeta(png, meta);
}

void SpriteSink::SaveOpaque(const std::string& resource, const Canvas& canvas,
                            const SpriteMeta& meta) {
  std::filesystem::path png = Prepare(resource);
  std::vector<uint8_t> px(static_cast<size_t>(canvas.Width()) * canvas.Height() * 3);
  size_t i = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color& c = canvas.At(x, y);
      px[i++] = ToByte(c.r);
      px[i++] = ToByte(c.g);
      px[i++] = ToByte(c.b);
    }
  }
  if (!stbi_write_png(png.c_str(), canvas.Width(), canvas.Height(), 3, px.data(),
                      canvas.Width() * 3)) {
    throw std::runtime_error("cannot write " + png.string());
  }
  written_.push_back(png);
  WriteMeta(png, meta);
}

void SpriteSink::WriteMeta(const std::filesystem::path& png, const SpriteMeta& meta) {
  std::filesystem::path sidecar = png;
  sidecar.replace_extension(".meta.json");
  bool isDefault = meta.pixelsPerUnit == 100 && meta.pivot.x == 0.5f && meta.pivot.y == 0.5f &&
                   !meta.border && meta.larger.empty();
  if (isDefault) {
    // A sidecar left from an earlier run would override the defaults.
    std::filesystem::remove(sidecar);
    return;
  }
  std::string json = "{\"pixelsPerUnit\": " + std::to_string(meta.pixelsPerUnit) +
                     ", \"pivot\": [" + Number(meta.pivot.x) + ", " + Number(meta.pivot.y) + "]";
  if (meta.border) {
    const auto& b = *meta.border;
    json += ", \"border\": [" + std::to_string(b[0]) + ", " + std::to_string(b[1]) + ", " +
            std::to_string(b[2]) + ", " + std::to_string(b[3]) + "]";
  }
  if (!meta.larger.empty()) {
    json += ", \"larger\": [";
    for (size_t i = 0; i < meta.larger.size(); ++i) {
      const LargerDrawing& l = meta.larger[i];
      json += std::string(i ? ", " : "") + "{\"suffix\": \"" + l.suffix +
              "\", \"scale\": " + std::to_string(l.scale) +
              ", \"fromScreen\": " + std::to_string(l.fromScreen) + "}";
    }
    json += "]";
  }
  json += "}\n";
  std::ofstream out(sidecar, std::ios::binary | std::ios::trunc);
  out << json;
  if (!out) throw std::runtime_error("cannot write " + sidecar.string());
  written_.push_back(sidecar);
}

}  // namespace orv::art
