// Culture-independent upper-casing: one-to-one mappings, everything else passes through.
#include "areas/upper_invariant.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

TEST(UpperInvariant, MapsEachLetterToItsCapitalAndLeavesTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Clásico", "CLÁSICO"},
      {"próximo área ñandú ÿ", "PRÓXIMO ÁREA ÑANDÚ Ÿ"},
      {"straße ¡x! 3·4", "STRAßE ¡X! 3·4"},  // no one-to-one capital for ß
      {"žluťoučký", "ŽLUŤOUČKÝ"},
      {"µ", "Μ"},
      {"άέήίόύώ ς", "ΆΈΉΊΌΎΏ Σ"},
      {"ґанок ѣ ӝ ӏ ԁ", "ҐАНОК Ѣ Ӝ Ӏ Ԁ"},
      {"ok \xC3 \xFF", "OK \xC3 \xFF"},  // broken UTF-8 is copied as it is
  };
  for (const Case& c : cases) EXPECT_EQ(ToUpperInvariant(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace orv::test
