#include "engine/assets/sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include <png.h>
#include <nlohmann/json.hpp>

#include "engine/assets/content_limits.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_cover.h"
#include "engine/core/log.h"
#include "engine/core/output_file.h"

namespace orv {

std::uint64_t Sprite::NextKey() {
  static std::uint64_t next = 1;
  return next++;
}

void Sprite::MarkPixelsChanged() {
  textureKey_ = NextKey();
  aheadMask_.reset();  // found for the pixels as decoded
}

std::shared_ptr<Sprite> Sprite::FromImage(Image image, float pixelsPerUnit, glm::vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->image = std::move(image);
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  return s;
}

bool DecodePng(const std::filesystem::path& file, Image& out, std::string& error) {
  if (!CheckImageHeader(file, error)) return false;
  // Straight into RGBA8 rows in one pass (palette, grey and RGB expanded, alpha 255 where there
  // is none): no intermediate surface and no conversion copy.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.string().c_str())) {
    error = png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  Image decoded = Image::Blank(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, decoded.rgba.data(),
                             static_cast<png_int_32>(png.width * 4), nullptr)) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  out = std::move(decoded);
  return true;
}

bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
  // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width and height big-endian.
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](int at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
           (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

const Image& Sprite::Pixels() const {
  if (pixelsLoaded() || image.Empty()) return image;
  if (atlas_) {
    // A copy of the rect; the atlas lets its pixels go again if it did not hold them before.
    const bool held = atlas_->pixelsLoaded();
    const Image& page = atlas_->Pixels();
    // The stored rect, placed back at its offset in a transparent picture of the whole size.
    const int x0 = storedAt_.x, y0 = storedAt_.y;
    const int w = storedSize_.x, h = storedSize_.y;
    if (page.Empty() || x0 < 0 || y0 < 0 || x0 + w > page.width || y0 + h > page.height) {
      image = Image{};
      return image;
    }
    Image crop = Image::Blank(image.width, image.height);
    for (int y = 0; y < h; ++y)
      std::memcpy(&crop.rgba[(static_cast<std::size_t>(trimOffset_.y + y) * image.width +
                              static_cast<std::size_t>(trimOffset_.x)) *
                             4],
                  &page.rgba[(static_cast<std::size_t>(y0 + y) * page.width + x0) * 4],
                  static_cast<std::size_t>(w) * 4);
    if (!held) atlas_->ReleasePixels();
    image = std::move(crop);
    return image;
  }
  // A picture decoded ahead on a worker is taken as it is; any other is decoded now.
  Image decoded;
  std::string error;
  bool ok = false;
  std::shared_ptr<const SpriteCover> cover;
  std::shared_ptr<const AlphaMask> mask;
  if (auto ahead = Resources::TakePrefetched(source_)) {
    ok = ahead->ok;
    decoded = std::move(ahead->image);
    error = std::move(ahead->error);
    cover = std::move(ahead->cover);
    mask = std::move(ahead->mask);
  } else {
    ok = DecodePng(source_, decoded, error);
  }
  if (ok && (decoded.width != image.width || decoded.height != image.height)) {
    ok = false;
    error = "the picture changed size since it was loaded";
  }
  if (!ok) {
    Log::Warning("content: cannot read image " + source_.string() + ": " + error);
    image = Image{};  // drawn as nothing from now on
    return image;
  }
  image = std::move(decoded);
  // What the worker found from these pixels saves scanning them again: the cover now, the alpha
  // bits while the pixels are held (an atlas keeps them in KeepCover).
  if (cover && cover->width == image.width && cover->height == image.height) {
    cover_ = std::move(cover);
    coverKey_ = textureKey_;
  }
  aheadMask_ = std::move(mask);
  return image;
}

void Sprite::ReleasePixels() const {
  if (source_.empty() || image.rgba.empty()) return;
  aheadMask_.reset();
  Resources::DiscardPixels(std::move(image.rgba));
  image.rgba = {};
}

bool SavePng(const std::filesystem::path& file, const Image& image, std::string* error) {
  std::string why;
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  if (image.Empty() ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return fail("no picture to write");
  std::FILE* out = OpenOutputFile(file, why);
  if (!out) return fail(why);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  bool ok = png_image_write_to_stdio(&png, out, 0, image.rgba.data(),
                                     static_cast<png_int_32>(image.width * 4), nullptr) != 0;
  png_image_free(&png);
  ok = std::fflush(out) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  return ok || fail(file.string() + " could not be written in full");
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& png) {
  return LoadFile(png, Resources::ScreenLongSide());
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& png, int screenLongSide) {
  auto sprite = std::make_shared<Sprite>();
  std::string error;
  if (!CheckImageHeader(png, error)) {
    // A picture beyond the limits (or not a picture at all) is broken content, not a missing
    // sprite: the game stops with the file and the header field named.
    ReportContentFailure(png.string() + ": " + error);
    return nullptr;
  }
  // Only the header now: the pixels are decoded when the sprite is first drawn.
  if (!ReadPngSize(png, sprite->image.width, sprite->image.height)) {
    Log::Warning("content: cannot read image " + png.string() + ": not a PNG file");
    return nullptr;
  }
  sprite->source_ = png;
  sprite->ReadMeta(png, screenLongSide);
  return sprite;
}

namespace {

struct LargerDrawing {
  std::string suffix;
  float scale = 2;
  int fromScreen = 0;
};

// A suffix stays within the picture's own folder and name.
bool IsPlainSuffix(const std::string& suffix) {
  if (suffix.empty() || suffix.find("..") != std::string::npos) return false;
  for (const char c : suffix)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '@' && c != '_' && c != '-' &&
        c != '.')
      return false;
  return true;
}

// The entry of "larger" with the highest threshold the screen reaches (the larger scale among
// equal thresholds); none on an unknown screen.
std::optional<LargerDrawing> PickLarger(const nlohmann::json& list, int screenLongSide) {
  std::optional<LargerDrawing> best;
  for (const auto& entry : list) {
    LargerDrawing d{entry.at("suffix").get<std::string>(), entry.value("scale", 2.0f),
                    entry.value("fromScreen", 0)};
    if (!IsPlainSuffix(d.suffix) || d.scale <= 1.0f)
      throw std::runtime_error("larger drawing \"" + d.suffix +
                               "\" needs a plain suffix and a scale above 1");
    if (screenLongSide <= 0 || screenLongSide < d.fromScreen) continue;
    if (!best || d.fromScreen > best->fromScreen ||
        (d.fromScreen == best->fromScreen && d.scale > best->scale))
      best = d;
  }
  return best;
}

// The file of a larger drawing: beside the picture, its name with the suffix before the extension.
std::filesystem::path LargerFile(const std::filesystem::path& png, const LargerDrawing& larger) {
  return png.parent_path() / (png.stem().string() + larger.suffix + png.extension().string());
}

}  // namespace

void Sprite::ReadMeta(const std::filesystem::path& png, int screenLongSide) {
  std::filesystem::path meta = png;
  meta.replace_extension(".meta.json");
  std::ifstream in(meta);
  if (!in) return;
  nlohmann::json j;
  try {
    j = ParseContentJson(in);
    pixelsPerUnit = j.value("pixelsPerUnit", 100.0f);
    if (pixelsPerUnit <= 0) pixelsPerUnit = 100;
    if (j.contains("pivot")) pivot = {j["pivot"].at(0).get<float>(), j["pivot"].at(1).get<float>()};
    if (j.contains("border"))
      border = {j["border"].at(0).get<float>(), j["border"].at(1).get<float>(),
                j["border"].at(2).get<float>(), j["border"].at(3).get<float>()};
  } catch (const std::exception& e) {
    Log::Warning("content: " + meta.string() + ": bad sprite metadata (" + e.what() +
                 "), using defaults");
    return;
  }
  if (j.contains("atlas")) {
    std::string name;
    std::array<int, 4> rect{};
    std::array<int, 4> trim{-1, -1, -1, -1};  // none: the rect is the whole picture
    try {
      name = j.at("atlas").get<std::string>();
      for (int i = 0; i < 4; ++i) rect[i] = j.at("rect").at(i).get<int>();
      if (j.contains("trim"))
        for (int i = 0; i < 4; ++i) trim[i] = j.at("trim").at(i).get<int>();
    } catch (const std::exception& e) {
      Log::Warning("content: " + meta.string() + ": bad atlas entry (" + e.what() + "), using " +
                   png.filename().string());
      return;
    }
    if (UseAtlas(png, name, rect, trim)) return;
  }
  if (!j.contains("larger")) return;
  std::optional<LargerDrawing> larger;
  try {
    larger = PickLarger(j.at("larger"), screenLongSide);
  } catch (const std::exception& e) {
    Log::Warning("content: " + meta.string() + ": bad larger drawings (" + e.what() + "), using " +
                 png.filename().string());
    return;
  }
  if (!larger) return;
  const std::filesystem::path file = LargerFile(png, *larger);
  const int wantWidth = static_cast<int>(std::lround(image.width * larger->scale));
  const int wantHeight = static_cast<int>(std::lround(image.height * larger->scale));
  std::string problem;
  int width = 0, height = 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    problem = "missing";
  else if (!CheckImageHeader(file, problem) || !ReadPngSize(file, width, height))
    problem = problem.empty() ? "not a PNG file" : problem;
  else if (width != wantWidth || height != wantHeight)
    problem = std::to_string(width) + " x " + std::to_string(height) + " pixels, not " +
              std::to_string(wantWidth) + " x " + std::to_string(wantHeight);
  if (!problem.empty()) {
    Log::Warning("content: larger drawing " + file.string() + ": " + problem + "; using " +
                 png.filename().string());
    return;
  }
  source_ = file;
  image.width = width;
  image.height = height;
  pixelsPerUnit *= larger->scale;
  border *= larger->scale;
}

namespace {

// Atlases shared by the sprites loaded from them, by file, in the engine at hand's resources.
std::shared_ptr<const Sprite> LoadAtlas(const std::filesystem::path& file) {
  auto& loaded = Resources::AtHand().atlases;
  // An atlas whose sidecar names an atlas: a guard for the nested call only, empty in between.
  static std::set<std::filesystem::path> opening;
  if (auto atlas = loaded[file].lock()) return atlas;
  if (!opening.insert(file).second) return nullptr;
  std::shared_ptr<const Sprite> atlas = Sprite::LoadFile(file, 0);
  opening.erase(file);
  if (atlas) loaded[file] = atlas;
  return atlas;
}

// The atlas file for resource `name`: in the sprite's folder or the nearest folder above it
// that holds it.
std::optional<std::filesystem::path> FindAtlasFile(const std::filesystem::path& png,
                                                   const std::string& name) {
  std::error_code ec;
  std::filesystem::path dir = png.parent_path();
  for (int up = 0; up < 8; ++up) {
    const std::filesystem::path file = dir / (name + ".png");
    if (std::filesystem::is_regular_file(file, ec)) return file;
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
  return std::nullopt;
}

}  // namespace

bool Sprite::UseAtlas(const std::filesystem::path& png, const std::string& name,
                      const std::array<int, 4>& rect, const std::array<int, 4>& trim) {
  const auto [x, y, w, h] = rect;
  const bool trimmed = trim[0] >= 0 || trim[1] >= 0 || trim[2] >= 0 || trim[3] >= 0;
  const auto [left, top, wholeW, wholeH] = trimmed ? trim : std::array<int, 4>{0, 0, w, h};
  // A picture of another size is a new drawing made after the atlas: it is drawn on its own.
  if (wholeW != image.width || wholeH != image.height) return false;
  std::string problem;
  std::optional<std::filesystem::path> file;
  std::shared_ptr<const Sprite> atlas;
  if (!Resources::IsSafePath(name) || !(file = FindAtlasFile(png, name)))
    problem = "atlas \"" + name + "\" not found";
  else if (!(atlas = LoadAtlas(*file)))
    problem = "atlas " + file->string() + " unreadable";
  else if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > atlas->width() || y + h > atlas->height())
    problem = "rect outside atlas " + file->string();
  else if (left < 0 || top < 0 || left + w > wholeW || top + h > wholeH)
    problem = "trim does not hold the rect";
  if (!problem.empty()) {
    Log::Warning("content: " + png.string() + ": " + problem + ", using " +
                 png.filename().string());
    return false;
  }
  const float aw = static_cast<float>(atlas->width()), ah = static_cast<float>(atlas->height());
  atlas_ = std::move(atlas);
  if (!trimmed) {
    uvRect_ = {x / aw, y / ah, (x + w) / aw, (y + h) / ah};
  } else {
    // The whole picture's place in the page, around the stored rect; only the drawn part of it
    // is ever sampled.
    const int x0 = x - left, y0 = y - top;
    uvRect_ = {x0 / aw, y0 / ah, (x0 + wholeW) / aw, (y0 + wholeH) / ah};
    const float fw = static_cast<float>(wholeW), fh = static_cast<float>(wholeH);
    drawnPart_ = {left / fw, top / fh, (left + w) / fw, (top + h) / fh};
  }
  trimOffset_ = {left, top};
  storedAt_ = {x, y};
  storedSize_ = {w, h};
  return true;
}

bool Sprite::ClipToDrawn(glm::vec2& lo, glm::vec2& hi, glm::vec2& uvLo, glm::vec2& uvHi) const {
  if (!trimmed()) return true;
  const glm::vec2 keepLo(drawnPart_.x, drawnPart_.y), keepHi(drawnPart_.z, drawnPart_.w);
  for (int a = 0; a < 2; ++a) {
    const float span = uvHi[a] - uvLo[a];
    if (span == 0) continue;
    // The picture coordinates at each end, clamped into the drawn part, and the positions
    // that show them.
    const float from = std::clamp(uvLo[a], keepLo[a], keepHi[a]);
    const float to = std::clamp(uvHi[a], keepLo[a], keepHi[a]);
    if (from == to) return false;
    const float scale = (hi[a] - lo[a]) / span;
    const float base = lo[a];
    lo[a] = base + (from - uvLo[a]) * scale;
    hi[a] = base + (to - uvLo[a]) * scale;
    uvLo[a] = from;
    uvHi[a] = to;
  }
  return true;
}

std::filesystem::path DrawnPictureFile(const std::filesystem::path& png, int screenLongSide) {
  std::filesystem::path meta = png;
  meta.replace_extension(".meta.json");
  std::ifstream in(meta);
  if (!in) return png;
  try {
    const nlohmann::json j = ParseContentJson(in);
    int width = 0, height = 0;
    if (!ReadPngSize(png, width, height)) return png;
    if (j.contains("atlas")) {
      const std::string name = j.at("atlas").get<std::string>();
      // The whole picture's size: the trim's, or the rect's when it holds all of it.
      const auto& whole = j.contains("trim") ? j.at("trim") : j.at("rect");
      if (whole.at(2).get<int>() == width && whole.at(3).get<int>() == height &&
          Resources::IsSafePath(name))
        if (auto file = FindAtlasFile(png, name)) return *file;
    }
    if (j.contains("larger"))
      if (auto larger = PickLarger(j.at("larger"), screenLongSide)) return LargerFile(png, *larger);
  } catch (const std::exception&) {
    // A bad sidecar is reported when the sprite loads; the guess is the picture itself.
  }
  return png;
}

}  // namespace orv
