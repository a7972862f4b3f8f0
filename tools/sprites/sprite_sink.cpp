/*
 * Turns float canvases into PNG files with JSON sidecars, and packs sprites saved earlier into one
 * shared picture. Colours are divided by alpha and spread into clear pixels before they are stored
 * as bytes. Save keeps its converted pixels in saved_, and WriteAtlas reads them from there, so it
 * has to run after the saves it should cover. It then rewrites the sidecars of the packed sprites.
 * Every file written passes through Note, which keeps the list free of repeats, and a failed write
 * throws std::runtime_error.
 */
#include "sprite_sink.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace orv::art {

namespace {

// Clamping keeps the cast within a byte, and rounding makes 0.5 become 128 instead of 127.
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
      // An alpha that rounds to zero, such as 0.001, counts as empty. This also keeps zero out of
      // the divisions below and leaves the pixel's colour for BleedEdges to fill.
      if (a == 0) continue;
      // Canvas colours are premultiplied, so red 0.3 at alpha 0.5 is stored as 0.6, or 153.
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
    // New marks go into a copy, so each pass grows colour by exactly one pixel. Marking filled
    // directly would let colour run on along the scan direction within a single pass.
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
        // A pixel with no coloured neighbour waits for a later pass; those more than four pixels
        // from any shape keep the colour they came with.
        if (count == 0) continue;
        // Just the three colour bytes change. Alpha stays zero, so the borrowed colour shows only
        // through filtering.
        for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<uint8_t>(sum[c] / count);
        next[i] = true;
      }
    }
    filled.swap(next);
  }
}

// %g drops trailing zeros, so 0.5 is written as "0.5" where std::to_string would give "0.500000".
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
  // This has to come first: it sets the marks from which BleedEdges grows.
  Unpremultiply(canvas, px, filled);
  BleedEdges(canvas.Width(), canvas.Height(), px, filled);
  return px;
}

SpriteSink::SpriteSink(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
  // Prepare creates missing folders, so without this check a mistyped root would quietly become a
  // new tree.
  if (!std::filesystem::is_directory(contentDir_)) {
    throw std::runtime_error("content folder not found: " + contentDir_.string());
  }
}

std::filesystem::path SpriteSink::Prepare(const std::string& resource) {
  // Appending the extension keeps dots in the name, so "a.b" becomes "a.b.png".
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
  Note(png);
  WriteMeta(png, meta);
  // The pixels are moved only after the PNG is written, and a failed write throws before the
  // sprite is recorded for WriteAtlas.
  saved_.push_back({resource, canvas.Width(), canvas.Height(), std::move(px), meta});
}

// Colours are written as stored, without dividing by alpha, so translucent pixels look as if laid
// over black. Nothing is added to saved_, which keeps these pictures out of any atlas.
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
  Note(png);
  WriteMeta(png, meta);
}

void SpriteSink::Note(const std::filesystem::path& file) {
  // A sidecar can be written by Save and again by WriteAtlas, yet is listed once.
  if (std::find(written_.begin(), written_.end(), file) == written_.end()) written_.push_back(file);
}

namespace {

// The rows and columns of a picture that hold any alpha, widened by `margin` fully clear pixels
// (within the picture): x, y, width, height. Filtering at the part's edges then reads only clear
// pixels, so the clear rest need not be stored. A picture with no alpha at all keeps one pixel.
std::array<int, 4> DrawnPart(const std::vector<uint8_t>& rgba, int w, int h, int margin) {
  // The bounds start inside out, so the first drawn pixel sets all four, and x1 still at -1 means
  // that none was found.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] != 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, 1, 1};
  x0 = std::max(0, x0 - margin), y0 = std::max(0, y0 - margin);
  x1 = std::min(w - 1, x1 + margin), y1 = std::min(h - 1, y1 + margin);
  // Both ends are inclusive, hence the + 1: drawn columns 10 to 19 with a margin of 2 give 8 to
  // 21, a width of 14.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

void SpriteSink::WriteAtlas(const std::string& resource, const std::vector<std::string>& folders) {
  constexpr int Pad = 2;     // each stored part's edges repeated around it
  constexpr int Margin = 2;  // clear pixels kept around the drawn part
  constexpr int Width = 1024;
  // items and places run in parallel: index i means the same sprite in both. The pointers stay
  // valid because saved_ does not grow during this call.
  std::vector<const Saved*> items;
  std::vector<AtlasPlace> places;
  for (const Saved& s : saved_) {
    bool inFolder = false;
    // rfind from position 0 is a prefix test, so "FX/" matches "FX/Glow" but not "UI/FX/Glow".
    for (const std::string& f : folders) inFolder = inFolder || s.resource.rfind(f, 0) == 0;
    if (!inFolder || !s.meta.larger.empty()) continue;
    // Nine-sliced pictures keep their whole size: their border is measured on it.
    const auto [l, t, w, h] = s.meta.border ? std::array<int, 4>{0, 0, s.width, s.height}
                                            : DrawnPart(s.rgba, s.width, s.height, Margin);
    // A part wider than 1020 pixels fits on no shelf, so it stays out and keeps the sidecar that
    // Save gave it.
    if (w + 2 * Pad > Width) continue;
    items.push_back(&s);
    places.push_back({resource, 0, 0, l, t, w, h});
  }
  // Tallest first, then by name, each on the first shelf with room (a new one below when none):
  // shelves waste little and the layout never depends on the order the sprites were drawn in.
  std::vector<size_t> order(items.size());
  // Indexes are sorted instead of the items, which keeps items and places in step.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (places[a].height != places[b].height) return places[a].height > places[b].height;
    return items[a]->resource < items[b]->resource;
  });
  struct Shelf {
    int y, height, used;
  };
  std::vector<Shelf> shelves;
  int height = 0;
  for (size_t i : order) {
    AtlasPlace& p = places[i];
    const int w = p.width + 2 * Pad;
    // Only the width is tested. Parts arrive tallest first, so none can be higher than the one
    // that opened the shelf.
    auto shelf = std::find_if(shelves.begin(), shelves.end(),
                              [&](const Shelf& s) { return s.used + w <= Width; });
    if (shelf == shelves.end()) {
      shelves.push_back({height, p.height + 2 * Pad, 0});
      height += p.height + 2 * Pad;
      shelf = shelves.end() - 1;
    }
    // For parts 100 and 60 wide, the first lands at x 2 and uses 104 pixels, and the second lands
    // at x 106.
    p.x = shelf->used + Pad;
    p.y = shelf->y + Pad;
    shelf->used += w;
  }
  if (items.empty()) return;
  std::vector<uint8_t> atlas(static_cast<size_t>(Width) * height * 4, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    const Saved& s = *items[i];
    const AtlasPlace& p = places[i];
    // Each cell holds the stored part with its outer rows and columns repeated Pad times.
    for (int cy = -Pad; cy < p.height + Pad; ++cy) {
      // Clamping repeats the edge: for a height of 10, cy runs from -2 to 11 and reads rows 0, 0,
      // 0 to 9, 9, 9.
      const int sy = p.top + std::clamp(cy, 0, p.height - 1);
      for (int cx = -Pad; cx < p.width + Pad; ++cx) {
        const int sx = p.left + std::clamp(cx, 0, p.width - 1);
        const size_t from = (static_cast<size_t>(sy) * s.width + sx) * 4;
        const size_t to = (static_cast<size_t>(p.y + cy) * Width + p.x + cx) * 4;
        std::copy_n(&s.rgba[from], 4, &atlas[to]);
      }
    }
  }
  std::filesystem::path png = Prepare(resource);
  if (!stbi_write_png(png.c_str(), Width, height, 4, atlas.data(), Width * 4))
    throw std::runtime_error("cannot write " + png.string());
  Note(png);
  // Default metadata writes no sidecar for the atlas and removes one left under its name.
  WriteMeta(png, {});
  // Sidecars are redirected last, so a failed atlas write leaves them as they were.
  for (size_t i = 0; i < items.size(); ++i)
    WriteMeta(contentDir_ / (items[i]->resource + ".png"), items[i]->meta, &places[i], items[i]);
}

// place and saved go together: whenever place is given, saved is read as well.
void SpriteSink::WriteMeta(const std::filesystem::path& png, const SpriteMeta& meta,
                           const AtlasPlace* place, const Saved* saved) {
  std::filesystem::path sidecar = png;
  sidecar.replace_extension(".meta.json");
  // These values must match the defaults in SpriteMeta. An atlas place always needs a sidecar,
  // even when the rest is default.
  bool isDefault = meta.pixelsPerUnit == 100 && meta.pivot.x == 0.5f && meta.pivot.y == 0.5f &&
                   !meta.border && meta.larger.empty() && !place;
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
  if (place) {
    json += ", \"atlas\": \"" + place->resource + "\", \"rect\": [" + std::to_string(place->x) +
            ", " + std::to_string(place->y) + ", " + std::to_string(place->width) + ", " +
            std::to_string(place->height) + "]";
    // The trim holds the part's offset and the full picture size, and is left out when the whole
    // picture was stored.
    if (place->width != saved->width || place->height != saved->height)
      json += ", \"trim\": [" + std::to_string(place->left) + ", " + std::to_string(place->top) +
              ", " + std::to_string(saved->width) + ", " + std::to_string(saved->height) + "]";
  }
  json += "}\n";
  // Binary mode keeps the newline a single byte on every platform.
  std::ofstream out(sidecar, std::ios::binary | std::ios::trunc);
  out << json;
  if (!out) throw std::runtime_error("cannot write " + sidecar.string());
  Note(sidecar);
}

}  // namespace orv::art
