#include "engine/ui/font_library.h"

#include <SDL_ttf.h>
#if ORVANTA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <future>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/platform_threads.h"

namespace orv {
namespace {

// Stroke radius per pixel of font size at outline width 1. DejaVu Sans Bold's stems are about
// 0.18 of the size and the regular's 0.11, so 0.25 lands near a quarter of a stem.
constexpr float OutlineRadiusPerPixel = 0.15f;

struct FallbackFamily {
  std::string_view regular, bold, italic, boldItalic;
};

// Where DejaVu Sans (and, on phones, the system sans) usually lives when fontconfig cannot say.
constexpr std::array<FallbackFamily, 5> FallbackFamilies{{
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"},
    {"/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/TTF/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/TTF/DejaVuSans-BoldOblique.ttf"},
    {"/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/dejavu/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/dejavu/DejaVuSans-BoldOblique.ttf"},
    {"/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
     "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-BoldOblique.ttf"},
    {"/system/fonts/Roboto-Regular.ttf", "/system/fonts/Roboto-Bold.ttf",
     "/system/fonts/Roboto-Italic.ttf", "/system/fonts/Roboto-BoldItalic.ttf"},
}};

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

#if ORVANTA_FONTCONFIG
// One fontconfig match; the face gets synthetic styles where the match lacks the weight or slant.
FontFile Match(FcConfig* config, const char* pattern, bool bold, bool italic) {
  FontFile file;
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!query) return file;
  FcConfigSubstitute(config, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, query, &result);
  FcPatternDestroy(query);
  if (!match) return file;
  FcChar8* path = nullptr;
  FcBool scalable = FcTrue;
  FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && scalable) {
    file.path = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    file.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    file.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  if (!FileExists(file.path)) file = FontFile{};
  return file;
}

// A configuration of our own, destroyed after the look-up: it leaves fontconfig's global state
// alone and holds no memory afterwards.
FontSet FromFontconfig() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return FontSet{};
  FontSet set;
  set.regular = Match(config, "sans-serif", false, false);
  set.bold = Match(config, "sans-serif:bold", true, false);
  set.italic = Match(config, "sans-serif:italic", false, true);
  set.boldItalic = Match(config, "sans-serif:bold:italic", true, true);
  FcConfigDestroy(config);
  return set;
}
#else
// No fontconfig (the web build): the fonts are where the fallback paths look.
FontSet FromFontconfig() { return FontSet{}; }
#endif

FontSet FromFallbackPaths() {
  for (const FallbackFamily& family : FallbackFamilies) {
    FontSet set;
    set.regular.path = family.regular;
    if (!FileExists(set.regular.path)) continue;
    auto face = [](std::string_view path) {
      FontFile file;
      if (FileExists(std::string(path))) file.path = path;
      return file;
    };
    set.bold = face(family.bold);
    set.italic = face(family.italic);
    set.boldItalic = face(family.boldItalic);
    return set;
  }
  return FontSet{};
}

// A face without a file of its own: the regular file with the style it stands for.
FontFile Resolved(const FontSet& set, FontFace face) {
  const FontFile* file = &set.regular;
  switch (face) {
    case FontFace::Regular:
      return set.regular;
    case FontFace::Bold:
      file = &set.bold;
      break;
    case FontFace::Italic:
      file = &set.italic;
      break;
    case FontFace::BoldItalic:
      file = &set.boldItalic;
      break;
  }
  if (!file->path.empty()) return *file;
  FontFile synthetic = set.regular;
  synthetic.syntheticBold = face == FontFace::Bold || face == FontFace::BoldItalic;
  synthetic.syntheticItalic = face == FontFace::Italic || face == FontFace::BoldItalic;
  return synthetic;
}

TTF_Font* OpenFile(const FontFile& file, int pixelSize, int outlinePixels) {
  if (file.path.empty()) return nullptr;
  TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontKerning(font, 1);
  int style = TTF_STYLE_NORMAL;
  if (file.syntheticBold) style |= TTF_STYLE_BOLD;
  if (file.syntheticItalic) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(font, style);
  if (outlinePixels > 0) TTF_SetFontOutline(font, outlinePixels);
  return font;
}

}  // namespace

namespace {
// The look-up FindDefaultFontsAhead started, if any (it touches no shared state: fontconfig runs
// on a configuration of its own).
std::future<FontSet>& DefaultFontsAhead() {
  static std::future<FontSet> ahead;
  return ahead;
}
bool defaultMade = false;
}  // namespace

void FontLibrary::FindDefaultFontsAhead() {
  std::future<FontSet>& ahead = DefaultFontsAhead();
  if (defaultMade || ahead.valid()) return;
  ahead = std::async(TaskLaunch(), FindDefaultFonts);
}

FontLibrary& FontLibrary::Default() {
  static FontLibrary library([] {
    defaultMade = true;
    std::future<FontSet>& ahead = DefaultFontsAhead();
    return ahead.valid() ? ahead.get() : FindDefaultFonts();
  }());
  return library;
}

FontSet FontLibrary::FindDefaultFonts() {
  FontSet set = FromFontconfig();
  if (set.regular.path.empty()) set = FromFallbackPaths();
  return set;
}

int FontLibrary::OutlinePixels(float outlineWidth, int pixelSize) {
  if (!(outlineWidth > 0.0f) || pixelSize <= 0) return 0;
  float width = std::min(outlineWidth, 1.0f);
  return std::max(1, static_cast<int>(std::lround(width * pixelSize * OutlineRadiusPerPixel)));
}

FontLibrary::FontLibrary(FontSet fonts) : fonts_(std::move(fonts)) {
  fonts_.bold = Resolved(fonts_, FontFace::Bold);
  fonts_.italic = Resolved(fonts_, FontFace::Italic);
  fonts_.boldItalic = Resolved(fonts_, FontFace::BoldItalic);
  // SDL_ttf counts its initialisations, so each library holds one and gives it back at the end.
  ttfReady_ = TTF_Init() == 0;
}

FontLibrary::~FontLibrary() {
  open_.clear();
  if (ttfReady_) TTF_Quit();
}

void FontLibrary::Closer::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

const FontFile& FontLibrary::File(FontFace face) const {
  switch (face) {
    case FontFace::Bold:
      return fonts_.bold;
    case FontFace::Italic:
      return fonts_.italic;
    case FontFace::BoldItalic:
      return fonts_.boldItalic;
    case FontFace::Regular:
      break;
  }
  return fonts_.regular;
}

bool FontLibrary::Available() {
  if (checked_) return available_;
  checked_ = true;
  if (!ttfReady_) {
    Log::Warning(std::string("text: the font renderer did not start (") + TTF_GetError() +
                 "); text will not be drawn");
    return false;
  }
  available_ = Open(FontFace::Regular, 16, 0) != nullptr;
  if (!available_) {
    Log::Warning(fonts_.regular.path.empty()
                     ? "text: no default sans-serif font found; text will not be drawn"
                     : "text: cannot open font " + fonts_.regular.path +
                           "; text will not be drawn");
  }
  return available_;
}

TTF_Font* FontLibrary::Get(FontFace face, int pixelSize, int outlinePixels) {
  if (!Available()) return nullptr;
  return Open(face, std::clamp(pixelSize, MinPixelSize, MaxPixelSize),
              std::clamp(outlinePixels, 0, MaxPixelSize));
}

TTF_Font* FontLibrary::Open(FontFace face, int pixelSize, int outlinePixels) {
  Key key{face, pixelSize, outlinePixels};
  auto found = open_.find(key);
  if (found != open_.end()) return found->second.get();
  TTF_Font* font = OpenFile(File(face), pixelSize, outlinePixels);
  if (!font && face != FontFace::Regular) {
    // A styled file that fails to open: draw the regular one in the synthetic style instead.
    FontSet regularOnly{fonts_.regular, {}, {}, {}};
    font = OpenFile(Resolved(regularOnly, face), pixelSize, outlinePixels);
  }
  open_.emplace(key, font);  // a failure is kept too, so it is not retried every frame
  return font;
}

void FontLibrary::Clear() { open_.clear(); }

}  // namespace orv
