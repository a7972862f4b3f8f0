#include "engine/assets/sprite_cover.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/assets/sprite.h"
#include "engine/core/assert.h"

namespace orv {

// The rects Cover builds do not overlap (bands split the rows, runs split the columns), so no
// texel is counted twice.
int SpriteCover::area() const {
  int sum = 0;
  for (const TexelRect& r : rects) sum += r.area();
  return sum;
}

// Packs texels row by row, 64 to a word: texel 70 is bit 6 of word 1. One bit set marks alpha
// above 0, the other alpha above FaintAlpha. An empty image leaves both sets without words.
AlphaMask::AlphaMask(const Image& image) : width_(image.width), height_(image.height) {
  if (image.Empty()) return;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  bits_.assign((count + 63) / 64, 0);
  faint_.assign((count + 63) / 64, 0);
  const std::uint8_t* alpha = image.rgba.data() + 3;
  for (std::size_t i = 0; i < count && i * 4 < image.rgba.size(); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    if (alpha[i * 4] != 0) bits_[i >> 6] |= bit;
    if (alpha[i * 4] > FaintAlpha) faint_[i >> 6] |= bit;
  }
}

namespace {

// The runs [a, b) of texels with alpha above `above` in row `y` of a picture, within [x0, x1).
struct ImageRows {
  const Image& image;
  int above = 0;
  template <typename F>
  void Runs(int y, int x0, int x1, F&& f) const {
    const std::uint8_t* row = image.Pixel(0, y) + 3;
    for (int x = x0; x < x1;) {
      if (row[x * 4] <= above) {
        ++x;
        continue;
      }
      const int a = x;
      while (x < x1 && row[x * 4] > above) ++x;
      f(a, x);
    }
  }
};

// Gives the same runs as ImageRows but from the packed bits, so it works once the pixels are gone;
// `faint` selects the higher alpha threshold.
struct MaskRows {
  const AlphaMask& mask;
  bool faint = false;
  template <typename F>
  void Runs(int y, int x0, int x1, F&& f) const {
    for (int x = x0; x < x1;) {
      if (!mask.At(x, y, faint)) {
        ++x;
        continue;
      }
      const int a = x;
      while (x < x1 && mask.At(x, y, faint)) ++x;
      f(a, x);
    }
  }
};

void SetBounds(SpriteCover& cover) {
  if (cover.rects.empty()) return;
  TexelRect b = cover.rects.front();
  for (const TexelRect& r : cover.rects)
    b = {std::min(b.x0, r.x0), std::min(b.y0, r.y0), std::max(b.x1, r.x1), std::max(b.y1, r.y1)};
  cover.bounds = b;
}

template <typename Rows>
SpriteCover Cover(const Rows& rows, int pageWidth, int pageHeight, int x, int y, int w, int h) {
  SpriteCover cover;
  cover.width = w;
  cover.height = h;
  if (w <= 0 || h <= 0) return cover;
  // Bands of at most 16 (and at least 8 texels): few triangles, and little spare area on curves.
  const int band = std::max(8, (h + 15) / 16);
  const int px0 = std::max(0, x - 1), px1 = std::min(pageWidth, x + w + 1);
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(w));
  std::vector<std::size_t> open, nextOpen;  // rects that reach the bottom of the band above
  for (int r0 = 0; r0 < h; r0 += band) {
    const int r1 = std::min(h, r0 + band);
    std::fill(columns.begin(), columns.end(), 0);
    int top = r1, bottom = r0;
    // A texel at row ty needs rows ty-1 .. ty+1 covered: rows r0-1 .. r1 reach this band.
    for (int ty = r0 - 1; ty <= r1; ++ty) {
      const int py = y + ty;
      if (py < 0 || py >= pageHeight) continue;
      bool any = false;
      rows.Runs(py, px0, px1, [&](int a, int b) {
        // Texels a..b-1 of the page need columns a-1 .. b of the picture covered.
        const int c0 = std::max(0, a - x - 1), c1 = std::min(w, b - x + 1);
        if (c0 < c1) std::fill(columns.begin() + c0, columns.begin() + c1, std::uint8_t{1});
        any = true;
      });
      if (!any) continue;
      top = std::min(top, std::max(r0, ty - 1));
      bottom = std::max(bottom, std::min(r1, ty + 2));
    }
    nextOpen.clear();
    if (top < bottom) {
      int start = -1, end = -1;
      auto close = [&] {
        if (start < 0) return;
        // A full-height run the same as one reaching down to this band extends it.
        std::size_t at = cover.rects.size();
        if (top == r0)
          for (const std::size_t i : open)
            if (cover.rects[i].x0 == start && cover.rects[i].x1 == end) at = i;
        // Columns and rows of this band, clamped to the picture: a rect never leaves it.
        ORV_ASSERT(0 <= start && start < end && end <= w && 0 <= top && top < bottom && bottom <= h,
                   "a cover rect leaves its picture");
        if (at == cover.rects.size())
          cover.rects.push_back({start, top, end, bottom});
        else
          cover.rects[at].y1 = bottom;
        if (bottom == r1) nextOpen.push_back(at);
      };
      for (int c = 0; c < w; ++c) {
        if (!columns[static_cast<std::size_t>(c)]) continue;
        if (start >= 0 && c - end < band) {
          end = c + 1;
          continue;
        }
        close();
        start = c;
        end = c + 1;
      }
      close();
    }
    open.swap(nextOpen);
  }
  SetBounds(cover);
  return cover;
}

// The smallest rect holding every texel the runs of `rows` need covered (margin included).
template <typename Rows>
TexelRect BoundsOf(const Rows& rows, int pageWidth, int pageHeight, int x, int y, int w, int h) {
  const int px0 = std::max(0, x - 1), px1 = std::min(pageWidth, x + w + 1);
  // Inverted start values; if no run is found they stay so, and the return gives a default rect.
  TexelRect b{w, h, 0, 0};
  for (int ty = -1; ty <= h; ++ty) {
    const int py = y + ty;
    if (py < 0 || py >= pageHeight) continue;
    rows.Runs(py, px0, px1, [&](int a, int e) {
      b.x0 = std::min(b.x0, std::max(0, a - x - 1));
      b.x1 = std::max(b.x1, std::min(w, e - x + 1));
      b.y0 = std::min(b.y0, std::max(0, ty - 1));
      b.y1 = std::max(b.y1, std::min(h, ty + 2));
    });
  }
  return b.x0 < b.x1 && b.y0 < b.y1 ? b : TexelRect{};
}

// The radius about the picture's centre within which every bilinear sample is opaque: the
// distance to the nearest texel centre below alpha 255 (or to the picture's edge, past which
// samples clamp), less the 1.5 texels a sample reaches.
float SolidRadius(const Image& image) {
  const int w = image.width, h = image.height;
  const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
  const auto at = [&](int x, int y) { return image.Pixel(x, y)[3]; };
  if (at(w / 2, h / 2) != 255) return 0;
  float nearest = std::min(cx, cy);
  float nearest2 = nearest * nearest;
  for (int y = 0; y < h; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - cy;
    if (dy * dy >= nearest2) continue;
    const std::uint8_t* row = image.Pixel(0, y) + 3;
    for (int x = 0; x < w; ++x) {
      if (row[x * 4] == 255) continue;
      const float dx = static_cast<float>(x) + 0.5f - cx;
      nearest2 = std::min(nearest2, dx * dx + dy * dy);
    }
  }
  return std::max(0.0f, std::sqrt(nearest2) - 1.5f);
}

}  // namespace

SpriteCover CoverOf(const Image& image) {
  if (image.rgba.size() < static_cast<std::size_t>(std::max(0, image.width)) *
                              static_cast<std::size_t>(std::max(0, image.height)) * 4)
    return {};
  SpriteCover cover =
      Cover(ImageRows{image, 0}, image.width, image.height, 0, 0, image.width, image.height);
  if (!cover.empty()) {
    cover.faintBounds = BoundsOf(ImageRows{image, FaintAlpha}, image.width, image.height, 0, 0,
                                 image.width, image.height);
    cover.solidRadius = SolidRadius(image);
  }
  return cover;
}

SpriteCover CoverOf(const AlphaMask& page, int x, int y, int w, int h) {
  SpriteCover cover = Cover(MaskRows{page, false}, page.width(), page.height(), x, y, w, h);
  if (!cover.empty())
    cover.faintBounds = BoundsOf(MaskRows{page, true}, page.width(), page.height(), x, y, w, h);
  return cover;
}

const SpriteCover* Sprite::cover() const {
  if (cover_ && coverKey_ == textureKey_) return cover_.get();
  if (atlas_) {
    // Without a mask for the atlas's current texture key there is nothing to scan; null is not
    // cached, so a later call can succeed.
    if (!atlas_->alphaMask_ || atlas_->maskKey_ != atlas_->textureKey_) return nullptr;
    const AlphaMask& mask = *atlas_->alphaMask_;
    // The stored rect's cover, placed at its offset in the whole picture (the rest is clear).
    SpriteCover found = CoverOf(mask, storedAt_.x, storedAt_.y, storedSize_.x, storedSize_.y);
    found.width = width();
    found.height = height();
    const auto shift = [this](TexelRect& t) {
      t = {t.x0 + trimOffset_.x, t.y0 + trimOffset_.y, t.x1 + trimOffset_.x, t.y1 + trimOffset_.y};
    };
    for (TexelRect& t : found.rects) shift(t);
    // Empty bounds are left unshifted, so they don't end up at an offset.
    if (!found.empty()) shift(found.bounds);
    if (found.faintBounds.area() > 0) shift(found.faintBounds);
    cover_ = std::make_shared<const SpriteCover>(std::move(found));
  } else {
    if (image.Empty() || !pixelsLoaded()) return nullptr;
    SpriteCover found = CoverOf(image);
    if (found.width != width() || found.height != height()) return nullptr;
    cover_ = std::make_shared<const SpriteCover>(std::move(found));
  }
  coverKey_ = textureKey_;
  return cover_.get();
}

// Never triggers decoding. The atlas mask is built once per texture key, and the closing cover()
// call is made for its caching.
void Sprite::KeepCover() const {
  if (atlas_ && atlas_->pixelsLoaded() && !atlas_->image.Empty() &&
      (!atlas_->alphaMask_ || atlas_->maskKey_ != atlas_->textureKey_)) {
    // A worker's mask is reused only if its size matches. Sharing the pointer keeps it alive when
    // ReleasePixels resets aheadMask_.
    const std::shared_ptr<const AlphaMask>& ahead = atlas_->aheadMask_;
    atlas_->alphaMask_ =
        ahead && ahead->width() == atlas_->image.width && ahead->height() == atlas_->image.height
            ? ahead
            : std::make_shared<const AlphaMask>(atlas_->image);
    atlas_->maskKey_ = atlas_->textureKey_;
  }
  cover();
}

}  // namespace orv
