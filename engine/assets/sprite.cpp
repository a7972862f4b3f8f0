#include "engine/assets/sprite.h"

#include <cstring>
#include <fstream>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace orv {

std::uint64_t Sprite::NextKey() {
  static std::uint64_t next = 1;
  return next++;
}

void Sprite::MarkPixelsChanged() { textureKey_ = NextKey(); }

std::shared_ptr<Sprite> Sprite::FromImage(Image image, float pixelsPerUnit, glm::vec2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->image = std::move(image);
  s->pixelsPerUnit = pixelsPerUnit;
  s->pivot = pivot;
  return s;
}

bool LoadPng(const std::filesystem::path& file, Image& out) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out = Image::Blank(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.Pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

bool SavePng(const std::filesystem::path& file, const Image& image) {
  if (image.Empty()) return false;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& png) {
  auto sprite = std::make_shared<Sprite>();
  if (!LoadPng(png, sprite->image)) {
    Log::Warning("content: cannot read image " + png.string() + ": " + IMG_GetError());
    return nullptr;
  }
  std::filesystem::path meta = png;
  meta.replace_extension(".meta.json");
  std::ifstream in(meta);
  if (!in) return sprite;
  try {
    const auto j = nlohmann::json::parse(in, nullptr, true, true);
    sprite->pixelsPerUnit = j.value("pixelsPerUnit", 100.0f);
    if (sprite->pixelsPerUnit <= 0) sprite->pixelsPerUnit = 100;
    if (j.contains("pivot"))
      sprite->pivot = {j["pivot"].at(0).get<float>(), j["pivot"].at(1).get<float>()};
    if (j.contains("border"))
      sprite->border = {j["border"].at(0).get<float>(), j["border"].at(1).get<float>(),
                        j["border"].at(2).get<float>(), j["border"].at(3).get<float>()};
  } catch (const std::exception& e) {
    Log::Warning("content: " + meta.string() + ": bad sprite metadata (" + e.what() +
                 "), using defaults");
  }
  return sprite;
}

namespace {
[[maybe_unused]] const bool registered = Resources::RegisterKind(
    Sprite::AssetKind, {".png"},
    [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
      return Sprite::LoadFile(file);
    });
}  // namespace

}  // namespace orv
