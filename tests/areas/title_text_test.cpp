#include <gtest/gtest.h>

#include "areas/title_text.h"

namespace orv::test {
namespace {

TEST(TitleText, TrimsUnicodeWhiteSpaceAndIgnoresCase) {
  struct Case {
    const char* text;
    bool title;
  };
  const Case cases[] = {
      {"ORVANTA", true},
      {"  orvanta\n", true},
      {"\u00A0Orvanta\u00A0", true},        // no-break spaces
      {"\u2003\u3000ORVANTA\u2009", true},  // em space, ideographic space, thin space
      {"\t\u202FoRvAnTa \u205F", true},
      {"ORVANTA!", false},
      {"OR VANTA", false},
      {"", false},
      {" \u00A0 ", false},
      {"\xC2", false},  // a broken sequence is not white space and not the title
  };
  for (const Case& c : cases) EXPECT_EQ(IsTitleText(c.text), c.title) << c.text;
  EXPECT_EQ(TrimWhiteSpace("\u00A0 a b\u3000"), "a b");
  EXPECT_EQ(TrimWhiteSpace("\u00A0"), "");
}

}  // namespace
}  // namespace orv::test
