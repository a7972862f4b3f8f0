// FontLibrary: the faces of one font family and their SDL_ttf fonts, opened lazily per pixel size.
//
// The default library holds "the default font": the system's default sans-serif family found
// through fontconfig ("sans-serif", "sans-serif:bold", ":italic", ":bold:italic"), or the DejaVu
// Sans files at their usual paths when fontconfig finds nothing. A face the family lacks (a
// fontconfig match without the weight or slant asked for) is the regular face drawn in SDL_ttf's
// synthetic bold or italic. When no font can be opened at all, one warning is logged and every
// Get() returns null: text then lays out and renders as nothing.
//
// Fonts use light hinting and kerning. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace orv {

enum class FontFace { Regular, Bold, Italic, BoldItalic };

inline FontFace FaceFor(bool bold, bool italic) {
  if (bold) return italic ? FontFace::BoldItalic : FontFace::Bold;
  return italic ? FontFace::Italic : FontFace::Regular;
}

// Where one face lives on disk. syntheticBold / syntheticItalic ask SDL_ttf to embolden or slant.
struct FontFile {
  std::string path;  // empty: not found
  int index = 0;     // face index inside a collection file
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

// The four faces of a family. A face with an empty path falls back to the regular file drawn with
// the synthetic style it stands for.
struct FontSet {
  FontFile regular, bold, italic, boldItalic;
};

class FontLibrary {
 public:
  // Pixel sizes are clamped to this range, so bad markup cannot ask for a giant font.
  static constexpr int MinPixelSize = 1;
  static constexpr int MaxPixelSize = 1024;

  // The process-wide library over the system's default sans-serif family.
  static FontLibrary& Default();

  // Looks the default sans-serif family up (fontconfig, then known DejaVu paths). Paths that do
  // not exist are left empty; an empty regular path means there is no font at all.
  static FontSet FindDefaultFonts();
  // Starts that look-up on a worker thread, for Default() to take when first called (start-up
  // runs it beside the window's creation). Once, before the first Default(); later calls do
  // nothing.
  static void FindDefaultFontsAhead();

  // The stroke radius in pixels of a text outline of width 0..1 at a pixel size (0 for width 0,
  // at least 1 otherwise). 0.25 gives about a quarter of a bold stem.
  static int OutlinePixels(float outlineWidth, int pixelSize);

  explicit FontLibrary(FontSet fonts);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font of a face at a pixel size, stroked with an outline of outlinePixels (0: plain).
  // Opened on first use and kept; null when no font is available. The pointer stays valid until
  // Clear() or the library's end; callers should not change its settings.
  TTF_Font* Get(FontFace face, int pixelSize, int outlinePixels = 0);

  // True when the regular face opens (checked once; logs the warning if it does not).
  bool Available();

  // The file behind a face, after the fallback to the regular file.
  const FontFile& File(FontFace face) const;

  // Closes every open font (they reopen on demand).
  void Clear();

 private:
  using Key = std::tuple<FontFace, int, int>;
  struct Closer {
    void operator()(TTF_Font* font) const;
  };

  TTF_Font* Open(FontFace face, int pixelSize, int outlinePixels);

  FontSet fonts_;
  std::map<Key, std::unique_ptr<TTF_Font, Closer>> open_;
  bool ttfReady_ = false;
  bool checked_ = false;
  bool available_ = false;
};

}  // namespace orv
