// Text layout: places styled runs into lines of positioned glyph runs inside a label's rect.
//
// Everything here is in pixels of the final image: the rect is width × height pixels, the origin is
// its top-left corner and y grows downwards (the rows of the rasterised image). Sizes given in
// canvas units (the label's font size, <size=N> tags, the best-fit range) are multiplied by
// `scale`, the canvas scale factor, and rounded to whole pixel sizes. Positions are whole pixels.
//
// Rules:
// - Wrap: lines break at spaces (the spaces at a break are dropped); a word wider than the rect
//   breaks between characters; "\n" always breaks ("\r" is ignored). Overflow: only "\n" breaks.
// - Truncate: lines that do not fully fit the rect's height are dropped, together with every line
//   after them. Overflow: all lines are kept, also outside the rect.
// - Ellipsis: when text is cut — lines dropped by truncation, or in horizontal overflow a line
//   wider than the rect — the last line shown is the last one that fits; characters are dropped
//   from its end until width(line + "…") <= rect width. If even "…" alone does not fit, nothing is
//   shown at all.
// - Best fit: the largest integer size in [bestFitMin, bestFitMax] at which every line fits the
//   rect's width and the lines fit its height; if none fits, bestFitMin (and then the overflow
//   rules). <size=N> tags keep their size.
// - Alignment: each line is placed by the anchor's column (left, centre, right), the block of
//   lines by its row (upper, middle, lower), both rounded to whole pixels.
// - Line height is the tallest line skip of the fonts on the line; consecutive lines are
//   lineSpacing × that apart. An empty line takes the height of the font of its line break.
// - Measurement uses SDL_ttf on each run's own face and size; neighbouring runs do not kern.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/font_library.h"
#include "engine/ui/rich_text.h"

namespace orv {

// The nine anchors, row by row (PivotOf reads the column as index % 3 and the row as index / 3).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The anchors' names in enum order, as scene files write them.
inline const std::vector<std::string>& TextAnchorNames() {
  static const std::vector<std::string> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                              "MiddleLeft", "MiddleCenter", "MiddleRight",
                                              "LowerLeft",  "LowerCenter",  "LowerRight"};
  return names;
}

// The anchor as a pivot in y-up UI space: x = 0, .5, 1 by column; y = 1, .5, 0 by row.
struct TextPivot {
  float x = 0;
  float y = 1;
};
TextPivot PivotOf(TextAnchor anchor);

enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

struct TextLayoutSettings {
  float width = 0;  // the rect, in pixels
  float height = 0;
  int fontSize = 14;  // canvas units
  float scale = 1;    // pixels per canvas unit
  bool bold = false;  // the label's own style; <b> and <i> add to it
  bool italic = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;  // negative values count as 0
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  bool ellipsis = false;
  bool bestFit = false;
  int bestFitMin = 10;  // canvas units
  int bestFitMax = 40;
};

// Text in one face, size and colour, placed on a line.
struct GlyphRun {
  std::string text;  // UTF-8
  FontFace face = FontFace::Regular;
  int pixelSize = 0;
  std::optional<TextColor> color;  // none: the label colour
  int x = 0;                       // left edge of the run's pen position
  int baseline = 0;                // y of the baseline
  int width = 0;                   // advance width as SDL_ttf measures it
};

struct TextLine {
  std::vector<GlyphRun> runs;  // left to right; empty for an empty line
  int x = 0;                   // left edge after alignment
  int top = 0;
  int baseline = 0;
  int width = 0;
  int height = 0;  // the line's own height (not scaled by line spacing)
};

struct TextLayout {
  std::vector<TextLine> lines;  // only the lines shown
  float width = 0;              // the rect, as given
  float height = 0;
  int fontSize = 0;   // canvas units used, after best fit
  int pixelSize = 0;  // fontSize × scale, rounded
  // Preferred sizes in pixels at the label's font size (not best fit's): the widest line with no
  // wrapping, and the height of all lines wrapped at the rect's width, none dropped.
  float preferredWidth = 0;
  float preferredHeight = 0;
  bool truncated = false;  // some text was dropped (truncation or ellipsis)
};

// Lays runs out; with no font available the layout is empty (no lines, preferred sizes 0).
TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      FontLibrary& fonts = FontLibrary::Default());

// The pixel size of a size in canvas units at a scale (at least 1).
int PixelSizeOf(int canvasSize, float scale);

}  // namespace orv
