/*
 * Checks how marked-up text becomes positioned lines and runs: wrapping, dropped lines, ellipsis,
 * best fit, alignment, preferred sizes, spacing and scale. A case fills in a settings value and
 * hands it to Lay with the text and rect size; Lay overwrites the width and height in its copy,
 * parses the markup and lays it out. The result is read back as strings with LineTexts or
 * inspected number by number. Expected sizes are measured from the default font with TextWidth and
 * LineSkip, so they follow the font's own metrics, and a few ASSERTs guard premises that depend on
 * those metrics.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/text_test_util.h"

namespace orv {
namespace {

using test::Lay;
using test::LineSkip;
using test::LineTexts;
using test::TextWidth;
using Lines = std::vector<std::string>;

// Both the layout size and the measuring size. The settings' scale is left at 1 where this is
// used, so widths from TextWidth(…, Px) compare directly with those in the layout.
constexpr int Px = 20;
// Roomy enough, as a width or a height, for the short strings used with it, so that only the other
// dimension can cause a break or a cut.
constexpr float Tall = 1000;

TextLayoutSettings At20() {
  TextLayoutSettings s;
  s.fontSize = Px;
  return s;
}

TextLayoutSettings Overflowing() {
  TextLayoutSettings s = At20();
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  return s;
}

// The fit is inclusive: a rect exactly as wide as "uno dos" keeps both words on one line, and one
// pixel less sends "dos" to the next.
TEST(TextLayoutTest, WrapsAtSpacesToTheRectWidth) {
  const float unoDos = static_cast<float>(TextWidth("uno dos", Px));
  struct Case {
    const char* text;
    float width;
    Lines lines;
  };
  // Newlines split before any wrapping: "a\n" gives a second, empty line, and "\r\n" counts as one
  // break with no stray character left in the text.
  const Case cases[] = {
      {"uno dos tres", unoDos, {"uno dos", "tres"}},
      {"uno dos tres", unoDos - 1, {"uno", "dos", "tres"}},
      {"uno dos tres", Tall, {"uno dos tres"}},
      {"uno   dos",
       static_cast<float>(TextWidth("uno", Px)),
       {"uno", "dos"}},  // spaces at a break go
      {"  uno", Tall, {"  uno"}},
      {"uno dos  ",
       unoDos,
       {"uno dos"}},  // trailing spaces that do not fit go too  // leading spaces stay
      {"a\nb", Tall, {"a", "b"}},
      {"a\n\nb", Tall, {"a", "", "b"}},
      {"a\n", Tall, {"a", ""}},
      {"a\r\nb", Tall, {"a", "b"}},
      {"uno dos\ntres", unoDos, {"uno dos", "tres"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineTexts(Lay(c.text, c.width, Tall, At20())), c.lines)
        << c.text << " at " << c.width;
  }
}

// A word that cannot fit on any line is split into pieces, and the pieces joined again must give
// the word back with nothing lost or repeated.
TEST(TextLayoutTest, AWordWiderThanTheRectBreaksBetweenCharacters) {
  const std::string word = "abcdefghijklmn";
  const int width = TextWidth("abcd", Px);
  const Lines lines = LineTexts(Lay("xy " + word, static_cast<float>(width), Tall, At20()));
  // Stops the test here if the word did not split, since the checks below need "xy" plus at least
  // two pieces.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "xy");  // the long word starts its own line
  std::string joined;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    joined += lines[i];
    EXPECT_LE(TextWidth(lines[i], Px), width) << lines[i];
    // The last piece is exempt because it may be short. For the others, adding the next piece's
    // first letter must overshoot the width; substr by one byte is one letter because the word is
    // ASCII.
    if (i + 1 < lines.size()) {  // each piece is as long as fits
      EXPECT_GT(TextWidth(lines[i] + lines[i + 1].substr(0, 1), Px), width) << lines[i];
    }
  }
  EXPECT_EQ(joined, word);

  // Narrower than any character: one character a line, never an endless loop.
  EXPECT_EQ(LineTexts(Lay("ab", 1, Tall, At20())), (Lines{"a", "b"}));
}

// The rect is only 10 pixels wide, so in wrap mode these strings would break; here the width has
// no say in where lines end.
TEST(TextLayoutTest, OverflowModeBreaksOnlyAtNewlines) {
  EXPECT_EQ(LineTexts(Lay("uno dos tres", 10, Tall, Overflowing())), (Lines{"uno dos tres"}));
  EXPECT_EQ(LineTexts(Lay("uno dos\ntres", 10, Tall, Overflowing())), (Lines{"uno dos", "tres"}));
}

// A line must fit with its whole height. Three lines in a rect of 2 * line lose "c"; with one
// pixel less "b" goes too, and below one line nothing is left. Overflow mode keeps all three and
// does not report truncation.
TEST(TextLayoutTest, TruncateDropsLinesThatDoNotFullyFit) {
  const float line = static_cast<float>(LineSkip(Px));
  struct Case {
    float height;
    VerticalOverflow mode;
    Lines lines;
    bool truncated;
  };
  const Case cases[] = {
      {3 * line, VerticalOverflow::Truncate, {"a", "b", "c"}, false},
      {2 * line, VerticalOverflow::Truncate, {"a", "b"}, true},
      {2 * line - 1, VerticalOverflow::Truncate, {"a"}, true},
      {line - 1, VerticalOverflow::Truncate, {}, true},
      {line - 1, VerticalOverflow::Overflow, {"a", "b", "c"}, false},
  };
  for (const Case& c : cases) {
    TextLayoutSettings s = At20();
    s.verticalOverflow = c.mode;
    const TextLayout layout = Lay("a\nb\nc", Tall, c.height, s);
    EXPECT_EQ(LineTexts(layout), c.lines) << c.height;
    EXPECT_EQ(layout.truncated, c.truncated) << c.height;
  }
}

TEST(TextLayoutTest, EllipsisShortensTheLastLineThatFits) {
  // The ellipsis "…" as UTF-8: one character in three bytes, so it is measured and appended as a
  // single glyph, not as three full stops.
  const std::string dots = "\xE2\x80\xA6";
  const float oneLine = static_cast<float>(LineSkip(Px));
  const float unoDos = static_cast<float>(TextWidth("uno dos", Px));
  // The premise of the first case: "uno dos…" and "uno do…" are too wide, "uno d…" is not.
  ASSERT_GT(TextWidth("uno do" + dots, Px), unoDos);
  // With the assertion above, this pins the cut to one place: "uno d…" is the longest shortened
  // form that fits the width of "uno dos".
  ASSERT_LE(TextWidth("uno d" + dots, Px), unoDos);
  struct Case {
    const char* text;
    float width;
    float height;
    HorizontalOverflow mode;
    Lines lines;
  };
  const Case cases[] = {
      // Wrapped "uno dos" / "tres", one line high: the first line takes the ellipsis.
      {"uno dos tres", unoDos, oneLine, HorizontalOverflow::Wrap, {"uno d" + dots}},
      // Nothing cut: no ellipsis.
      {"uno dos", unoDos, oneLine, HorizontalOverflow::Wrap, {"uno dos"}},
      // A line wider than the rect with no wrapping is cut too, and the text after it goes.
      {"Hola mundo\nadi\xC3\xB3s",
       static_cast<float>(TextWidth("Hola m" + dots, Px)),
       Tall,
       HorizontalOverflow::Overflow,
       {"Hola m" + dots}},
      // Room for "…" only.
      {"uno dos",
       static_cast<float>(TextWidth(dots, Px)),
       Tall,
       HorizontalOverflow::Overflow,
       {dots}},
      // Not even "…" fits: nothing shows.
      {"uno dos",
       static_cast<float>(TextWidth(dots, Px) - 1),
       Tall,
       HorizontalOverflow::Overflow,
       {}},
      {"uno dos tres",
       static_cast<float>(TextWidth(dots, Px) - 1),
       oneLine,
       HorizontalOverflow::Wrap,
       {}},
  };
  for (const Case& c : cases) {
    TextLayoutSettings s = At20();
    s.ellipsis = true;
    s.horizontalOverflow = c.mode;
    const TextLayout layout = Lay(c.text, c.width, c.height, s);
    EXPECT_EQ(LineTexts(layout), c.lines) << c.text << " at " << c.width;
    // The width of a shortened line includes its ellipsis, so the sum must still be within the
    // rect.
    for (const TextLine& line : layout.lines) EXPECT_LE(static_cast<float>(line.width), c.width);
  }
}

// The rect has room for a regular "ab" and a bold "cd…", so the cut falls inside the tagged run.
// The ellipsis joins that run, taking its bold face and red colour, and does not become a third
// run.
TEST(TextLayoutTest, EllipsisKeepsTheStyleOfTheTextItFollows) {
  TextLayoutSettings s = Overflowing();
  s.ellipsis = true;
  const float width =
      static_cast<float>(TextWidth("ab", Px) + TextWidth("cd\xE2\x80\xA6", Px, FontFace::Bold));
  const TextLayout layout = Lay("ab<b><color=red>cdefgh</color></b>", width, Tall, s);
  ASSERT_EQ(layout.lines.size(), 1u);
  const std::vector<GlyphRun>& runs = layout.lines[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].text, "cd\xE2\x80\xA6");
  EXPECT_EQ(runs[1].face, FontFace::Bold);
  EXPECT_EQ(runs[1].color, (TextColor{255, 0, 0, 255}));
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFitsElseTheMinimum) {
  const float hola20 = static_cast<float>(TextWidth("Hola mundo", 20));
  // Makes 20 the largest size that fits the width in the first case: at 21 the same text is
  // already too wide.
  ASSERT_GT(TextWidth("Hola mundo", 21), hola20);
  struct Case {
    const char* text;
    float width;
    float height;
    HorizontalOverflow mode;
    int size;
  };
  const Case cases[] = {
      {"Hola mundo", hola20, Tall, HorizontalOverflow::Overflow, 20},  // width decides
      {"Hola mundo", Tall, static_cast<float>(LineSkip(16)), HorizontalOverflow::Wrap,
       16},                                                // height decides
      {"Hola", Tall, Tall, HorizontalOverflow::Wrap, 30},  // all fit: max
      {"Hola mundo", 5, 5, HorizontalOverflow::Wrap, 10},  // none: min
  };
  // The plain fontSize of 14 equals none of the expected results, so a layout that ignored best
  // fit would fail every case. The search stays within 10 to 30.
  for (const Case& c : cases) {
    TextLayoutSettings s;
    s.fontSize = 14;
    s.bestFit = true;
    s.bestFitMin = 10;
    s.bestFitMax = 30;
    s.horizontalOverflow = c.mode;
    const TextLayout layout = Lay(c.text, c.width, c.height, s);
    EXPECT_EQ(layout.fontSize, c.size) << c.text << " " << c.width << "x" << c.height;
    EXPECT_EQ(layout.pixelSize, c.size);
  }
  // At the minimum the overflow rules still apply: truncated to nothing here.
  TextLayoutSettings s;
  s.bestFit = true;
  EXPECT_TRUE(Lay("Hola mundo", 5, 5, s).lines.empty());
}

TEST(TextLayoutTest, AlignmentPlacesLinesAndBlockInTheRect) {
  const float w = 200;
  const float h = 100;
  const int lineWidth = TextWidth("ab", Px);
  const int lineHeight = LineSkip(Px);
  // The middle positions are rounded to whole pixels, as the layout stores them.
  const int columnX[] = {0, static_cast<int>(std::round((w - lineWidth) / 2)),
                         static_cast<int>(w) - lineWidth};
  const int rowTop[] = {0, static_cast<int>(std::round((h - lineHeight) / 2)),
                        static_cast<int>(h) - lineHeight};
  // The anchors are numbered row by row from the upper left, so the remainder by 3 is the column
  // and the quotient is the row: anchor 5 is right (5 % 3 = 2) and middle (5 / 3 = 1).
  for (int anchor = 0; anchor < 9; ++anchor) {
    TextLayoutSettings s = At20();
    s.alignment = static_cast<TextAnchor>(anchor);
    const TextLayout layout = Lay("ab", w, h, s);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].x, columnX[anchor % 3]) << anchor;
    EXPECT_EQ(layout.lines[0].runs[0].x, columnX[anchor % 3]) << anchor;
    EXPECT_EQ(layout.lines[0].top, rowTop[anchor / 3]) << anchor;
  }
  // Pivots count y upwards, so upper is 1, whereas a line's top counts down from the rect's upper
  // edge, where upper is 0.
  EXPECT_EQ(PivotOf(TextAnchor::UpperLeft).y, 1.0f);
  EXPECT_EQ(PivotOf(TextAnchor::LowerRight).x, 1.0f);
  EXPECT_EQ(PivotOf(TextAnchor::LowerRight).y, 0.0f);
}

// Both lines end at x 200 although their widths differ, so the offset is worked out for each line
// and not once for the block.
TEST(TextLayoutTest, LinesOfAParagraphAlignEachOnItsOwn) {
  TextLayoutSettings s = At20();
  s.alignment = TextAnchor::UpperRight;
  const TextLayout layout = Lay("a\nabc", 200, Tall, s);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].x + layout.lines[0].width, 200);
  EXPECT_EQ(layout.lines[1].x + layout.lines[1].width, 200);
}

// Preferred sizes describe what the text would need, not what is shown: the rect is only 5 high,
// so every line is dropped, yet all three wrapped lines count towards the height.
TEST(TextLayoutTest, PreferredSizes) {
  const TextLayout layout =
      Lay("uno dos tres", static_cast<float>(TextWidth("tres", Px)), 5, At20());
  EXPECT_EQ(layout.preferredWidth, TextWidth("uno dos tres", Px));  // unwrapped
  EXPECT_EQ(layout.preferredHeight, 3 * LineSkip(Px));              // wrapped, none dropped
  EXPECT_TRUE(layout.lines.empty());

  TextLayoutSettings spaced = At20();
  spaced.lineSpacing = 2;
  EXPECT_EQ(Lay("a\nbb", Tall, Tall, spaced).preferredWidth, TextWidth("bb", Px));
  // Spacing applies between lines and not after the last one: the second line starts 2 skips down
  // and adds its own 1, which makes 3.
  EXPECT_EQ(Lay("a\nb", Tall, Tall, spaced).preferredHeight, 3 * LineSkip(Px));
  EXPECT_EQ(Lay("", Tall, Tall, At20()).preferredHeight, 0);
}

TEST(TextLayoutTest, LineSpacingSpreadsLines) {
  TextLayoutSettings s = At20();
  s.lineSpacing = 1.5f;
  const TextLayout layout = Lay("a\nb", Tall, Tall, s);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[1].top - layout.lines[0].top,
            static_cast<int>(std::round(1.5 * LineSkip(Px))));
}

// The scale multiplies tagged sizes as well as the base size: 14 becomes 28 and <size=20> becomes
// 40. The bold tag adds to the italic setting and does not replace it, giving BoldItalic.
TEST(TextLayoutTest, SizesScaleToPixelsAndStylesPickFaces) {
  TextLayoutSettings s;
  s.fontSize = 14;
  s.scale = 2;
  s.italic = true;
  const TextLayout layout = Lay("a<size=20>b</size><b>c</b>", Tall, Tall, s);
  ASSERT_EQ(layout.lines.size(), 1u);
  const std::vector<GlyphRun>& runs = layout.lines[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(layout.pixelSize, 28);
  EXPECT_EQ(runs[0].pixelSize, 28);
  EXPECT_EQ(runs[1].pixelSize, 40);
  EXPECT_EQ(runs[2].face, FontFace::BoldItalic);
  EXPECT_EQ(runs[0].face, FontFace::Italic);
  // The tallest run sets the line; all runs share its baseline, one after the other.
  EXPECT_EQ(layout.lines[0].height, LineSkip(40));
  EXPECT_EQ(runs[0].baseline, runs[1].baseline);
  EXPECT_EQ(runs[1].x, runs[0].x + runs[0].width);
  EXPECT_EQ(layout.lines[0].width, runs[0].width + runs[1].width + runs[2].width);
}

}  // namespace
}  // namespace orv
