/*
 * Checks the parser that splits marked-up text into runs, each a piece of text with its style,
 * along with the colour lookups and the plain path that leaves markup alone. Two parameter tables
 * feed a single equality test: one lists markup that takes effect, the other markup that must come
 * out as ordinary text. Comparing whole run lists pins down where runs split and merge as well as
 * their styles.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The fields are bold, italic, colour and size, in that order; an empty {} leaves the colour or
// size unset.
TextStyle Bold() { return TextStyle{true, false, {}, {}}; }
TextStyle Italic() { return TextStyle{false, true, {}, {}}; }
TextStyle BoldItalic() { return TextStyle{true, true, {}, {}}; }
TextStyle Colored(TextColor c) { return TextStyle{false, false, c, {}}; }
TextStyle Sized(int size) { return TextStyle{false, false, {}, size}; }

constexpr TextColor Red{255, 0, 0, 255};
constexpr TextColor Blue{0, 0, 255, 255};

struct ParseCase {
  const char* source;
  // The expected runs in text order. Neighbouring text of equal style forms one run, and a tag
  // pair around nothing adds none.
  std::vector<TextRun> runs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ParseCase's namespace.
// Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.source << '"'; }

class ParseRichTextTest : public testing::TestWithParam<ParseCase> {};

// A rejected opening tag leaves its closing tag as text too: "<size=0>x</size>" comes back whole.
// Scanning goes on after a stray character, so in "<<b>x</b>" the first "<" is text and the tag
// behind it still works.
TEST_P(ParseRichTextTest, GivesTheStyledRuns) {
  EXPECT_EQ(ParseRichText(GetParam().source), GetParam().runs) << GetParam().source;
}

// Tags nest by count and may overlap: in "<i><i>x</i>y</i>z" the first close leaves y italic, so x
// and y merge. An inner size or colour wins until it closes, then the outer one returns. In these
// literals a \x escape swallows all hex digits that follow, so text starting with 0–9 or a–f right
// after one needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    WellFormed, ParseRichTextTest,
    testing::Values(
        ParseCase{"", {}}, ParseCase{"plain text", {{"plain text", {}}}}, ParseCase{"<b></b>", {}},
        ParseCase{"a<b>b<i>c</i></b>d", {{"a", {}}, {"b", Bold()}, {"c", BoldItalic()}, {"d", {}}}},
        ParseCase{"<i><i>x</i>y</i>z", {{"xy", Italic()}, {"z", {}}}},
        ParseCase{"<b>a<i>b</b>c</i>", {{"a", Bold()}, {"b", BoldItalic()}, {"c", Italic()}}},
        ParseCase{"<size=20>big</size>", {{"big", Sized(20)}}},
        ParseCase{"<size=20>a<size=8>b</size>c</size>",
                  {{"a", Sized(20)}, {"b", Sized(8)}, {"c", Sized(20)}}},
        ParseCase{"<color=#FF0000>r</color>", {{"r", Colored(Red)}}},
        ParseCase{"<color=#00ff0080>g</color>", {{"g", Colored({0, 255, 0, 128})}}},
        ParseCase{"<color=red>a<color=blue>b</color>c</color>",
                  {{"a", Colored(Red)}, {"b", Colored(Blue)}, {"c", Colored(Red)}}},
        ParseCase{"<b><color=lightblue>x</color></b>",
                  {{"x", TextStyle{true, false, TextColor{0xad, 0xd8, 0xe6, 255}, {}}}}},
        ParseCase{"\xC2\xA1<b>\xC3\x81</b>!", {{"\xC2\xA1", {}}, {"\xC3\x81", Bold()}, {"!", {}}}},
        ParseCase{"PR\xC3\x93XIMO: <color=#FFD54A>MARTE</color>  \xC2\xB7  faltan 5",
                  {{"PR\xC3\x93XIMO: ", {}},
                   {"MARTE", Colored({0xff, 0xd5, 0x4a, 255})},
                   {"  \xC2\xB7  faltan 5", {}}}}));

// Anything that is not a closed, well-formed tag stays in the text as written.
INSTANTIATE_TEST_SUITE_P(
    ShownLiterally, ParseRichTextTest,
    testing::Values(ParseCase{"<b>unclosed", {{"<b>unclosed", {}}}},
                    ParseCase{"no opening</b>", {{"no opening</b>", {}}}},
                    ParseCase{"<b>a</i>", {{"<b>a</i>", {}}}},
                    ParseCase{"<color=#12345>x</color>", {{"<color=#12345>x</color>", {}}}},
                    ParseCase{"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", {}}}},
                    ParseCase{"<color=nope>x</color>", {{"<color=nope>x</color>", {}}}},
                    ParseCase{"<size=abc>x</size>", {{"<size=abc>x</size>", {}}}},
                    ParseCase{"<size=0>x</size>", {{"<size=0>x</size>", {}}}},
                    ParseCase{"<B>x</B>", {{"<B>x</B>", {}}}},
                    ParseCase{"< b>x</b>", {{"< b>x</b>", {}}}},
                    ParseCase{"a < b > c", {{"a < b > c", {}}}},
                    ParseCase{"<<b>x</b>", {{"<", {}}, {"x", Bold()}}},
                    ParseCase{"<b>x</b></b>", {{"x", Bold()}, {"</b>", {}}}},
                    ParseCase{"<b", {{"<b", {}}}}));

TEST(RichTextColorTest, NamesAndHexForms) {
  struct Named {
    const char* name;
    TextColor color;
  };
  // "green" is the half-intensity 0x80 and "lime" the full 0xff. Aqua and cyan share a value, as
  // do fuchsia and magenta.
  const Named table[] = {
      {"aqua", {0x00, 0xff, 0xff, 255}},
      {"cyan", {0x00, 0xff, 0xff, 255}},
      {"black", {0, 0, 0, 255}},
      {"blue", {0, 0, 0xff, 255}},
      {"brown", {0xa5, 0x2a, 0x2a, 255}},
      {"darkblue", {0, 0, 0xa0, 255}},
      {"fuchsia", {0xff, 0, 0xff, 255}},
      {"magenta", {0xff, 0, 0xff, 255}},
      {"green", {0, 0x80, 0, 255}},
      {"grey", {0x80, 0x80, 0x80, 255}},
      {"lightblue", {0xad, 0xd8, 0xe6, 255}},
      {"lime", {0, 0xff, 0, 255}},
      {"maroon", {0x80, 0, 0, 255}},
      {"navy", {0, 0, 0x80, 255}},
      {"olive", {0x80, 0x80, 0, 255}},
      {"orange", {0xff, 0xa5, 0, 255}},
      {"purple", {0x80, 0, 0x80, 255}},
      {"red", {0xff, 0, 0, 255}},
      {"silver", {0xc0, 0xc0, 0xc0, 255}},
      {"teal", {0, 0x80, 0x80, 255}},
      {"white", {0xff, 0xff, 0xff, 255}},
      {"yellow", {0xff, 0xff, 0, 255}},
  };
  for (const Named& n : table) {
    EXPECT_EQ(ColorByName(n.name), n.color) << n.name;
  }
  // Names match by exact case.
  EXPECT_EQ(ColorByName("Red"), std::nullopt);
  EXPECT_EQ(ColorByName(""), std::nullopt);

  EXPECT_EQ(ParseHexColor("#7CF3FF"), (TextColor{0x7c, 0xf3, 0xff, 255}));
  // Eight digits carry alpha last: c8 is 12 × 16 + 8 = 200. Six digits imply 255; five or seven
  // are refused, as is a missing "#".
  EXPECT_EQ(ParseHexColor("#000000c8"), (TextColor{0, 0, 0, 200}));
  EXPECT_EQ(ParseHexColor("7CF3FF"), std::nullopt);
  EXPECT_EQ(ParseHexColor("#7CF3F"), std::nullopt);
  EXPECT_EQ(ParseHexColor("#7CF3FF0"), std::nullopt);
}

TEST(RichTextTest, PlainRunsKeepTagsAsText) {
  EXPECT_EQ(PlainTextRuns("<b>x</b>"), (std::vector<TextRun>{{"<b>x</b>", {}}}));
  // Empty text gives no runs, not one empty run.
  EXPECT_TRUE(PlainTextRuns("").empty());
}

}  // namespace
}  // namespace orv
