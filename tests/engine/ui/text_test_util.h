// Helpers shared by the text tests: measuring with the default font and reading layouts back.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"

namespace orv::test {

// Width in pixels of text in the default font.
inline int TextWidth(const std::string& text, int pixelSize, FontFace face = FontFace::Regular) {
  int w = 0;
  TTF_SizeUTF8(FontLibrary::Default().Get(face, pixelSize), text.c_str(), &w, nullptr);
  return w;
}

inline int LineSkip(int pixelSize) {
  return TTF_FontLineSkip(FontLibrary::Default().Get(FontFace::Regular, pixelSize));
}

// The text of each line shown, runs joined.
inline std::vector<std::string> LineTexts(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.lines) {
    std::string text;
    for (const GlyphRun& run : line.runs) text += run.text;
    out.push_back(text);
  }
  return out;
}

// A plain-text layout at scale 1 in a rect of width × height.
inline TextLayout Lay(const std::string& rich, float width, float height,
                      TextLayoutSettings s = {}) {
  s.width = width;
  s.height = height;
  return LayoutText(ParseRichText(rich), s);
}

}  // namespace orv::test
