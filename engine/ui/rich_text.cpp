/*
 * Turns markup into styled runs in three passes. Tokenize cuts the source into text and
 * well-formed tags, MatchTags pairs the end tags with their opening tags, and ParseRichText walks
 * the tokens with a list of the open tags and appends text in the current style. A tag without a
 * partner is appended as its own source text. Tokens are views into the source, which must stay
 * alive during the parse, while the runs own their text.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orv {
namespace {

enum class TagKind { Bold, Italic, Size, Color };

// One piece of the source: literal text, or a well-formed tag (which may still end up literal
// when it has no partner).
struct Token {
  std::string_view source;  // the literal text, or the whole tag with its brackets
  bool isTag = false;
  TagKind kind = TagKind::Bold;
  bool closing = false;
  int size = 0;
  TextColor color;
  bool matched = false;
  std::size_t partner = 0;  // for a matched end tag: index of its opening tag
};

struct NamedColor {
  std::string_view name;
  TextColor color;
};

constexpr std::array<NamedColor, 22> NamedColors{{
    {"aqua", {0x00, 0xff, 0xff, 0xff}},    {"black", {0x00, 0x00, 0x00, 0xff}},
    {"blue", {0x00, 0x00, 0xff, 0xff}},    {"brown", {0xa5, 0x2a, 0x2a, 0xff}},
    {"cyan", {0x00, 0xff, 0xff, 0xff}},    {"darkblue", {0x00, 0x00, 0xa0, 0xff}},
    {"fuchsia", {0xff, 0x00, 0xff, 0xff}}, {"green", {0x00, 0x80, 0x00, 0xff}},
    {"grey", {0x80, 0x80, 0x80, 0xff}},    {"lightblue", {0xad, 0xd8, 0xe6, 0xff}},
    {"lime", {0x00, 0xff, 0x00, 0xff}},    {"magenta", {0xff, 0x00, 0xff, 0xff}},
    {"maroon", {0x80, 0x00, 0x00, 0xff}},  {"navy", {0x00, 0x00, 0x80, 0xff}},
    {"olive", {0x80, 0x80, 0x00, 0xff}},   {"orange", {0xff, 0xa5, 0x00, 0xff}},
    {"purple", {0x80, 0x00, 0x80, 0xff}},  {"red", {0xff, 0x00, 0x00, 0xff}},
    {"silver", {0xc0, 0xc0, 0xc0, 0xff}},  {"teal", {0x00, 0x80, 0x80, 0xff}},
    {"white", {0xff, 0xff, 0xff, 0xff}},   {"yellow", {0xff, 0xff, 0x00, 0xff}},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> ParseSize(std::string_view digits) {
  // Six digits at most keep the value within 999999, so the sum below cannot overflow an int.
  // Leading zeros pass ("007" is 7), while "0" and signs are refused.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

// Reads the inside of "<...>" as a tag; false when it is not one we know, well formed.
bool ParseTag(std::string_view inner, Token& token) {
  token.closing = !inner.empty() && inner.front() == '/';
  if (token.closing) {
    // End tags carry no value, so the rest must equal a bare name: "/size" passes and "/size=3"
    // does not.
    inner.remove_prefix(1);
    if (inner == "b")
      token.kind = TagKind::Bold;
    else if (inner == "i")
      token.kind = TagKind::Italic;
    else if (inner == "size")
      token.kind = TagKind::Size;
    else if (inner == "color")
      token.kind = TagKind::Color;
    else
      return false;
    return true;
  }
  if (inner == "b") {
    token.kind = TagKind::Bold;
    return true;
  }
  if (inner == "i") {
    token.kind = TagKind::Italic;
    return true;
  }
  constexpr std::string_view SizePrefix = "size=";
  constexpr std::string_view ColorPrefix = "color=";
  if (inner.starts_with(SizePrefix)) {
    std::optional<int> size = ParseSize(inner.substr(SizePrefix.size()));
    if (!size) return false;
    token.kind = TagKind::Size;
    token.size = *size;
    return true;
  }
  if (inner.starts_with(ColorPrefix)) {
    std::string_view value = inner.substr(ColorPrefix.size());
    // A leading '#' selects hex digits, and anything else is looked up as a name; a failure in
    // either makes the whole tag literal text.
    std::optional<TextColor> color =
        value.starts_with('#') ? ParseHexColor(value) : ColorByName(value);
    if (!color) return false;
    token.kind = TagKind::Color;
    token.color = *color;
    return true;
  }
  return false;
}

std::vector<Token> Tokenize(std::string_view source) {
  std::vector<Token> tokens;
  std::size_t textStart = 0;
  auto flushText = [&](std::size_t end) {
    if (end > textStart) tokens.push_back(Token{source.substr(textStart, end - textStart)});
  };
  std::size_t i = 0;
  while (i < source.size()) {
    if (source[i] != '<') {
      ++i;
      continue;
    }
    // The search also stops at a '<', so a stray bracket cannot swallow a later tag. In "a<<b>"
    // the first '<' stays text, and the scan finds "<b>" at the second.
    std::size_t close = source.find_first_of("<>", i + 1);
    Token tag;
    if (close != std::string_view::npos && source[close] == '>' &&
        ParseTag(source.substr(i + 1, close - i - 1), tag)) {
      // The text before the tag goes in first to keep source order; textStart then jumps past the
      // tag so its brackets are not emitted again.
      flushText(i);
      tag.source = source.substr(i, close - i + 1);
      tag.isTag = true;
      tokens.push_back(tag);
      i = close + 1;
      textStart = i;
    } else {
      ++i;  // not a tag: the '<' stays as text
    }
  }
  flushText(source.size());
  return tokens;
}

// Pairs each end tag with the most recent unpaired opening tag of its kind.
void MatchTags(std::vector<Token>& tokens) {
  // Holds token indices of opening tags still waiting for an end tag, innermost last.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (!t.isTag) continue;
    if (!t.closing) {
      open.push_back(i);
      continue;
    }
    // Searching from the back skips open tags of other kinds, which lets tags cross: in
    // "<b><i></b></i>" both pairs match.
    auto it = std::find_if(open.rbegin(), open.rend(),
                           [&](std::size_t o) { return tokens[o].kind == t.kind; });
    if (it == open.rend()) continue;
    t.matched = true;
    t.partner = *it;
    tokens[*it].matched = true;
    // The base of a reverse iterator points one element past it, so the step forward is needed to
    // erase the matched entry and not its neighbour.
    open.erase(std::next(it).base());
  }
}

// Rebuilds the style from nothing, since crossing tags can close in any order. Later entries
// overwrite size and colour, so with red then blue open the text is blue, and closing blue brings
// red back.
TextStyle StyleOf(const std::vector<Token>& tokens, const std::vector<std::size_t>& active) {
  TextStyle style;
  for (std::size_t index : active) {
    const Token& t = tokens[index];
    switch (t.kind) {
      case TagKind::Bold:
        style.bold = true;
        break;
      case TagKind::Italic:
        style.italic = true;
        break;
      case TagKind::Size:
        style.size = t.size;
        break;
      case TagKind::Color:
        style.color = t.color;
        break;
    }
  }
  return style;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
  if (text.empty()) return;
  // Joins text to the last run when the style is equal, which keeps neighbouring runs different.
  // The three tokens of "a</b>c" become one run, because the lone end tag is plain text.
  if (!runs.empty() && runs.back().style == style) {
    runs.back().text.append(text);
  } else {
    runs.push_back(TextRun{std::string(text), style});
  }
}

}  // namespace

std::optional<TextColor> ColorByName(std::string_view name) {
  // The comparison is exact and case-sensitive, so "Red" finds nothing.
  for (const NamedColor& named : NamedColors) {
    if (named.name == name) return named.color;
  }
  return std::nullopt;
}

std::optional<TextColor> ParseHexColor(std::string_view text) {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  // Alpha starts opaque and is replaced only when a fourth pair of digits is present.
  std::array<std::uint8_t, 4> channels{0, 0, 0, 0xff};
  // Length 7 gives three rounds and length 9 gives four. The length check above keeps the second
  // digit of each pair in range.
  for (std::size_t c = 0; 1 + c * 2 < text.size(); ++c) {
    int high = HexDigit(text[1 + c * 2]);
    int low = HexDigit(text[2 + c * 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "a5" this is 10 * 16 + 5 = 165.
    channels[c] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return TextColor{channels[0], channels[1], channels[2], channels[3]};
}

// For "<b>a<i>b</b>c</i>" the result is "a" in bold, "b" in bold italic and "c" in italic.
std::vector<TextRun> ParseRichText(std::string_view source) {
  std::vector<Token> tokens = Tokenize(source);
  MatchTags(tokens);
  std::vector<TextRun> runs;
  std::vector<std::size_t> active;  // open tags in effect, oldest first
  TextStyle style;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (!t.isTag || !t.matched) {
      Append(runs, t.source, style);
      continue;
    }
    if (t.closing) {
      // The find cannot miss: a matched opening tag comes before its end tag, was pushed when
      // reached, and has just one partner.
      active.erase(std::find(active.begin(), active.end(), t.partner));
    } else {
      active.push_back(i);
    }
    style = StyleOf(tokens, active);
  }
  return runs;
}

std::vector<TextRun> PlainTextRuns(std::string_view source) {
  std::vector<TextRun> runs;
  Append(runs, source, TextStyle{});
  return runs;
}

}  // namespace orv
