// Rich text: turns a label's UTF-8 string with markup into styled runs.
//
// Tags (lower case, no spaces inside the brackets):
//   <b>…</b>  <i>…</i>            bold, italic; they nest and may cross
//   <size=N>…</size>              N > 0, an integer in canvas units
//   <color=#RRGGBB>…</color>      hex digits of either case; alpha ff
//   <color=#RRGGBBAA>…</color>
//   <color=NAME>…</color>         one of the names in ColorByName()
// A tag takes effect only when it is well formed and closed by its end tag; anything else (an
// unknown tag, a bad value, an opening tag without its end tag, an end tag without its opening tag)
// stays in the text literally. An end tag closes the most recent open tag of its kind; for colour
// and size the innermost open tag wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// An RGBA colour with byte channels (straight alpha), as text is rasterised.
struct TextColor {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  bool operator==(const TextColor&) const = default;
};

// The style of a run. Fields left empty take the label's own values.
struct TextStyle {
  bool bold = false;
  bool italic = false;
  std::optional<TextColor> color;  // none: the label colour
  std::optional<int> size;         // canvas units; none: the label's font size

  bool operator==(const TextStyle&) const = default;
};

// A stretch of UTF-8 text in one style. Runs from the parser are never empty, and neighbouring
// runs always differ in style.
struct TextRun {
  std::string text;
  TextStyle style;

  bool operator==(const TextRun&) const = default;
};

// Parses markup into runs (tags removed, literal text kept).
std::vector<TextRun> ParseRichText(std::string_view source);

// The whole string as one unstyled run (labels with rich text turned off). Empty for "".
std::vector<TextRun> PlainTextRuns(std::string_view source);

// The colour of a named colour ("red", "aqua", …), or none for an unknown name.
std::optional<TextColor> ColorByName(std::string_view name);

// Parses "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<TextColor> ParseHexColor(std::string_view text);

}  // namespace orv
