/*
 * Turns styled runs into lines of positioned glyph runs, measuring with SDL_ttf but drawing
 * nothing. LayoutText joins the runs into one list of characters, Arrange breaks it into lines at
 * one font size and stacks them, and Place picks the lines that show, cuts one with an ellipsis if
 * asked, and aligns them. Best fit repeats Arrange from the largest size down until the text fits.
 * Lines are half-open ranges of character indices, and positions are output pixels with y going
 * down.
 */
#include "engine/ui/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/assert.h"

namespace orv {
namespace {

// Widths are whole pixels and rects may be fractional; this keeps "exactly fits" fitting.
constexpr float Epsilon = 0.01f;
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";  // U+2026

// The high bits of the first byte give the length: 0xC3 starts with 110 and means 2 bytes, 0xE2
// starts with 1110 and means 3.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray byte counts as one character; SDL_ttf draws its replacement
}

struct Char {
  std::uint32_t begin = 0;  // byte range in Flat::text
  std::uint32_t end = 0;
  std::uint32_t run = 0;
  bool space = false;
  bool newline = false;
};

// The runs' text in one string, cut into characters.
struct Flat {
  std::string text;
  std::vector<Char> chars;
};

Flat Flatten(const std::vector<TextRun>& runs) {
  Flat flat;
  for (std::uint32_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    std::size_t i = 0;
    while (i < s.size()) {
      // The limit stops a sequence cut short at the end of a run from reading past it: a lone 0xE2
      // as last byte counts as one byte.
      std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
      // Carriage returns are dropped, so "\r\n" makes one line break.
      if (s[i] != '\r') {
        Char c;
        c.begin = static_cast<std::uint32_t>(flat.text.size());
        flat.text.append(s, i, length);
        c.end = static_cast<std::uint32_t>(flat.text.size());
        c.run = r;
        // Only the plain space is a place to wrap; a tab or a no-break space stays part of its
        // word.
        c.space = s[i] == ' ';
        c.newline = s[i] == '\n';
        flat.chars.push_back(c);
      }
      i += length;
    }
  }
  return flat;
}

// Without a font, ascent and line skip stay 0 and the run measures as 0 wide.
struct RunFont {
  TTF_Font* font = nullptr;
  FontFace face = FontFace::Regular;
  int pixelSize = 1;
  int ascent = 0;
  int lineSkip = 0;
};

// A piece of a line in one run.
struct Segment {
  std::uint32_t run = 0;
  std::string text;
};

// Measures character ranges of the flattened text with each run's font.
class Measurer {
 public:
  Measurer(const Flat& flat, std::vector<RunFont> fonts) : flat_(flat), fonts_(std::move(fonts)) {}

  const RunFont& Font(std::uint32_t run) const { return fonts_[run]; }

  // Measures each stretch of one run as a whole string rather than summing characters, so kerning
  // inside it counts. An empty range is 0 wide.
  int Width(std::size_t a, std::size_t b) {
    ORV_ASSERT(b <= flat_.chars.size(), "a measured range runs past the text", 0);
    int total = 0;
    while (a < b) {
      std::size_t e = a;
      while (e < b && flat_.chars[e].run == flat_.chars[a].run) ++e;
      buffer_.assign(flat_.text, flat_.chars[a].begin,
                     flat_.chars[e - 1].end - flat_.chars[a].begin);
      total += TextWidth(flat_.chars[a].run, buffer_);
      a = e;
    }
    return total;
  }

  // For pieces that are not in the flattened text, such as a line with "…" added.
  int Width(const std::vector<Segment>& segments) {
    int total = 0;
    for (const Segment& s : segments) total += TextWidth(s.run, s.text);
    return total;
  }

  int TextWidth(std::uint32_t run, const std::string& text) {
    // Every character's run names one of the runs the fonts were opened for.
    ORV_ASSERT(run < fonts_.size(), "a character's run has no font", 0);
    int w = 0;
    if (fonts_[run].font && !text.empty())
      TTF_SizeUTF8(fonts_[run].font, text.c_str(), &w, nullptr);
    return w;
  }

  std::vector<Segment> Segments(std::size_t a, std::size_t b) const {
    std::vector<Segment> segments;
    for (std::size_t i = a; i < b; ++i) {
      const Char& c = flat_.chars[i];
      if (segments.empty() || segments.back().run != c.run) segments.push_back(Segment{c.run, {}});
      segments.back().text.append(flat_.text, c.begin, c.end - c.begin);
    }
    return segments;
  }

 private:
  // Not owned: the flattened text must outlive the measurer and any Arrangement holding it.
  const Flat& flat_;
  std::vector<RunFont> fonts_;
  std::string buffer_;
};

struct LineRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t styleChar = 0;  // the character whose font sizes an empty line
};

// Holds one open line in `begin_`, `end_` and `hasWord_`, and appends it to `lines_` once it is
// full or the paragraph ends.
class LineBreaker {
 public:
  LineBreaker(Measurer& measure, float width, std::vector<LineRange>& lines)
      : measure_(measure), width_(width), lines_(lines) {}

  // Greedy word wrap of the paragraph [p0, p1).
  void Wrap(const Flat& flat, std::size_t p0, std::size_t p1, std::size_t styleChar) {
    // Each pass takes some spaces and the word after them. With room for three characters, "aa bb"
    // opens [0, 2), finds [0, 5) too wide, stores the first line and opens [3, 5); the space at 2
    // belongs to no line.
    auto space = [&](std::size_t i) { return flat.chars[i].space; };
    begin_ = p0;
    end_ = p0;
    hasWord_ = false;
    std::size_t pos = p0;
    while (true) {
      std::size_t ws = pos;
      while (ws < p1 && space(ws)) ++ws;
      std::size_t we = ws;
      while (we < p1 && !space(we)) ++we;
      // The only way out of the loop, so even an empty paragraph adds a line. Trailing spaces that
      // do not fit are left off instead of wrapping.
      if (ws == we) {  // nothing but trailing spaces: they stay if they fit
        if (!hasWord_ || Fits(begin_, p1)) end_ = p1;
        lines_.push_back({begin_, end_, hasWord_ ? begin_ : styleChar});
        return;
      }
      // The first line opens at the paragraph's start, not at the word, so leading spaces remain
      // as an indent.
      if (!hasWord_) {
        StartLine(begin_, we);
      } else if (Fits(begin_, we)) {
        end_ = we;
      } else {
        lines_.push_back({begin_, end_, begin_});
        StartLine(ws, we);
      }
      pos = we;
    }
  }

 private:
  bool Fits(std::size_t a, std::size_t b) {
    return a == b || static_cast<float>(measure_.Width(a, b)) <= width_ + Epsilon;
  }

  // Opens a line with [from, to); a piece too wide for one line breaks between characters, every
  // line keeping at least one character.
  void StartLine(std::size_t from, std::size_t to) {
    // One character is accepted unmeasured, so the loop always advances, even at width 0. The
    // search finds the longest piece that fits: with 10 characters and room for 4 it tries 5, 3
    // and 4. What is left stays open for the next word.
    while (to - from > 1 && !Fits(from, to)) {
      std::size_t best = from + 1;
      std::size_t lo = from + 2;
      std::size_t hi = to - 1;
      while (lo <= hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (Fits(from, mid)) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      lines_.push_back({from, best, from});
      from = best;
    }
    begin_ = from;
    end_ = to;
    hasWord_ = true;
  }

  Measurer& measure_;
  float width_;
  std::vector<LineRange>& lines_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool hasWord_ = false;
};

// All lines of the text at one font size, before truncation.
struct Arrangement {
  int fontSize = 0;
  int pixelSize = 0;
  Measurer measure;
  std::vector<LineRange> ranges;
  std::vector<int> widths, heights, ascents;
  std::vector<float> tops;  // before alignment

  // The last line counts with its own height, so line spacing adds nothing below it. Two lines of
  // 20 at spacing 1.5 have tops 0 and 30 and end at 50.
  float Bottom(std::size_t count) const {
    return count == 0 ? 0.0f : tops[count - 1] + heights[count - 1];
  }
};

std::vector<RunFont> FontsFor(const std::vector<TextRun>& runs, const TextLayoutSettings& s,
                              int fontSize, FontLibrary& fonts) {
  std::vector<RunFont> out;
  out.reserve(runs.size());
  for (const TextRun& run : runs) {
    RunFont f;
    f.face = FaceFor(s.bold || run.style.bold, s.italic || run.style.italic);
    // A run with its own size keeps it whatever `fontSize` is passed, so best fit does not shrink
    // such runs.
    f.pixelSize = std::clamp(PixelSizeOf(run.style.size.value_or(fontSize), s.scale),
                             FontLibrary::MinPixelSize, FontLibrary::MaxPixelSize);
    f.font = fonts.Get(f.face, f.pixelSize);
    if (f.font) {
      f.ascent = TTF_FontAscent(f.font);
      f.lineSkip = TTF_FontLineSkip(f.font);
    }
    out.push_back(f);
  }
  return out;
}

Arrangement Arrange(const Flat& flat, const std::vector<TextRun>& runs, const TextLayoutSettings& s,
                    int fontSize, FontLibrary& fonts) {
  Arrangement a{fontSize, PixelSizeOf(fontSize, s.scale),
                Measurer(flat, FontsFor(runs, s, fontSize, fonts))};
  LineBreaker breaker(a.measure, s.width, a.ranges);
  const std::size_t n = flat.chars.size();
  std::size_t p0 = 0;
  // Goes one past the last character to close the final paragraph, which has no newline. "a\n"
  // therefore gives two lines, the second empty.
  for (std::size_t i = 0; i <= n; ++i) {
    if (i < n && !flat.chars[i].newline) continue;
    // An empty line takes its height from the newline that ends it or, at the end of the text,
    // from the one before it. Falling back to character 0 needs a text that is not empty, which
    // LayoutText ensures.
    std::size_t styleChar = i < n ? i : (p0 > 0 ? p0 - 1 : 0);
    if (s.horizontalOverflow == HorizontalOverflow::Wrap) {
      breaker.Wrap(flat, p0, i, styleChar);
    } else {
      a.ranges.push_back({p0, i, p0 < i ? p0 : styleChar});
    }
    p0 = i + 1;
  }
  const float spacing = std::max(0.0f, s.lineSpacing);
  float top = 0;
  for (const LineRange& r : a.ranges) {
    int height = 0;
    int ascent = 0;
    // The line takes the tallest line skip and the largest ascent among its characters, so runs of
    // mixed sizes share one baseline.
    auto include = [&](std::size_t c) {
      const RunFont& f = a.measure.Font(flat.chars[c].run);
      height = std::max(height, f.lineSkip);
      ascent = std::max(ascent, f.ascent);
    };
    if (r.begin == r.end) include(r.styleChar);
    for (std::size_t c = r.begin; c < r.end; ++c) include(c);
    a.widths.push_back(a.measure.Width(r.begin, r.end));
    a.heights.push_back(height);
    a.ascents.push_back(ascent);
    a.tops.push_back(top);
    // Tops stay fractional here and are rounded only in Place, so rounding errors do not add up
    // from line to line.
    top += static_cast<float>(height) * spacing;
  }
  return a;
}

// Width is checked as well as height because a single character can be wider than the rect, and
// unwrapped lines can have any width.
bool FitsRect(const Arrangement& a, const TextLayoutSettings& s) {
  if (a.Bottom(a.ranges.size()) > s.height + Epsilon) return false;
  return std::all_of(a.widths.begin(), a.widths.end(),
                     [&](int w) { return static_cast<float>(w) <= s.width + Epsilon; });
}

float UnwrappedWidth(const Flat& flat, Measurer& measure) {
  int widest = 0;
  std::size_t p0 = 0;
  for (std::size_t i = 0; i <= flat.chars.size(); ++i) {
    if (i < flat.chars.size() && !flat.chars[i].newline) continue;
    widest = std::max(widest, measure.Width(p0, i));
    p0 = i + 1;
  }
  return static_cast<float>(widest);
}

// Shortens a line until it fits with "…" appended; false when not even "…" fits.
bool ApplyEllipsis(const Flat& flat, Arrangement& a, std::size_t line, float width,
                   std::vector<Segment>& segments, int& lineWidth) {
  ORV_ASSERT(line < a.ranges.size() && a.ranges[line].end <= flat.chars.size(),
             "an ellipsis for a line the layout does not have", false);
  const LineRange& r = a.ranges[line];
  // `k` goes from the line's end down to its start: "abc" tries "abc…", "ab…", "a…" and then "…"
  // alone. Comparing before the decrement keeps the unsigned index from wrapping below 0.
  for (std::size_t k = r.end + 1; k-- > r.begin;) {
    segments = a.measure.Segments(r.begin, k);
    // The ellipsis takes the style of the last character kept or, with none kept, of the line's
    // style character.
    std::uint32_t run = flat.chars[k > r.begin ? k - 1 : r.styleChar].run;
    if (segments.empty() || segments.back().run != run) segments.push_back(Segment{run, {}});
    segments.back().text.append(Ellipsis);
    lineWidth = a.measure.Width(segments);
    if (static_cast<float>(lineWidth) <= width + Epsilon) return true;
  }
  return false;
}

// Decides which lines show, applies the ellipsis and alignment, and fills in the layout.
void Place(const Flat& flat, const std::vector<TextRun>& runs, const TextLayoutSettings& s,
           Arrangement& a, TextLayout& out) {
  const std::size_t total = a.ranges.size();
  std::size_t shown = total;
  if (s.verticalOverflow == VerticalOverflow::Truncate) {
    shown = 0;
    while (shown < total && a.Bottom(shown + 1) <= s.height + Epsilon) ++shown;
  }
  out.truncated = shown < total;

  std::optional<std::size_t> cut;
  std::vector<Segment> cutSegments;
  int cutWidth = 0;
  if (s.ellipsis && shown > 0) {
    if (out.truncated) cut = shown - 1;
    if (s.horizontalOverflow == HorizontalOverflow::Overflow) {
      for (std::size_t i = 0; i < shown; ++i) {
        if (static_cast<float>(a.widths[i]) > s.width + Epsilon) {
          cut = std::min(cut.value_or(i), i);
          break;
        }
      }
    }
    if (cut) {
      out.truncated = true;
      shown = *cut + 1;
      if (!ApplyEllipsis(flat, a, *cut, s.width, cutSegments, cutWidth)) return;  // nothing shows
    }
  }

  const TextPivot pivot = PivotOf(s.alignment);
  // `pivot.y` is 1 at the top, giving offset 0; a block of 40 centred in 100 starts at 30. A block
  // taller than the box gets a negative offset unless it is top-aligned.
  const float blockOffset = std::round((s.height - a.Bottom(shown)) * (1.0f - pivot.y));
  for (std::size_t i = 0; i < shown; ++i) {
    std::vector<Segment> segments =
        cut == i ? cutSegments : a.measure.Segments(a.ranges[i].begin, a.ranges[i].end);
    TextLine line;
    line.width = cut == i ? cutWidth : a.widths[i];
    line.height = a.heights[i];
    line.x = static_cast<int>(std::round((s.width - static_cast<float>(line.width)) * pivot.x));
    line.top = static_cast<int>(blockOffset + std::round(a.tops[i]));
    line.baseline = line.top + a.ascents[i];
    int x = line.x;
    for (Segment& segment : segments) {
      const RunFont& f = a.measure.Font(segment.run);
      GlyphRun run;
      // Measured before the next line moves the string out of the segment.
      run.width = a.measure.TextWidth(segment.run, segment.text);
      run.text = std::move(segment.text);
      run.face = f.face;
      run.pixelSize = f.pixelSize;
      run.color = runs[segment.run].style.color;
      run.x = x;
      run.baseline = line.baseline;
      x += run.width;
      line.runs.push_back(std::move(run));
    }
    out.lines.push_back(std::move(line));
  }
}

}  // namespace

// Relies on the anchors being numbered row by row from the upper left: 0 gives (0, 1), 5 gives (1,
// 0.5) and 8 gives (1, 0).
TextPivot PivotOf(TextAnchor anchor) {
  const int index = static_cast<int>(anchor);
  return TextPivot{0.5f * static_cast<float>(index % 3),
                   1.0f - 0.5f * static_cast<float>(index / 3)};
}

// Never below 1, however small the scale; 14 at 1.5 gives 21.
int PixelSizeOf(int canvasSize, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(canvasSize) * scale)));
}

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                      FontLibrary& fonts) {
  TextLayout out;
  out.width = settings.width;
  out.height = settings.height;
  out.fontSize = std::max(1, settings.fontSize);
  out.pixelSize = PixelSizeOf(out.fontSize, settings.scale);
  const Flat flat = Flatten(runs);
  // With no characters or no fonts the result has no lines and preferred sizes are left unset, but
  // the box and font size are already filled in.
  if (flat.chars.empty() || !fonts.Available()) return out;

  // Needed even with best fit, since the preferred sizes are those of the requested font size.
  Arrangement base = Arrange(flat, runs, settings, out.fontSize, fonts);
  out.preferredWidth = UnwrappedWidth(flat, base.measure);
  out.preferredHeight = base.Bottom(base.ranges.size());
  if (!settings.bestFit) {
    Place(flat, runs, settings, base, out);
    return out;
  }

  // Keeps the range valid for odd limits: a minimum of 40 with a maximum of 10 tries only size 10,
  // and zeros become 1.
  const int low = std::max(1, std::min(settings.bestFitMin, settings.bestFitMax));
  const int high = std::max(low, settings.bestFitMax);
  std::optional<Arrangement> chosen;
  // The first size that fits is the largest one. Each try breaks and measures the whole text
  // again, so a wide range costs more.
  for (int size = high; size >= low && !chosen; --size) {
    Arrangement a = Arrange(flat, runs, settings, size, fonts);
    // Built in place because an Arrangement cannot be assigned: its measurer holds a reference.
    if (FitsRect(a, settings)) chosen.emplace(std::move(a));
  }
  // When no size fits, the smallest is used and Place applies the overflow settings to what sticks
  // out.
  if (!chosen) chosen.emplace(Arrange(flat, runs, settings, low, fonts));
  out.fontSize = chosen->fontSize;
  out.pixelSize = chosen->pixelSize;
  Place(flat, runs, settings, *chosen, out);
  return out;
}

}  // namespace orv
