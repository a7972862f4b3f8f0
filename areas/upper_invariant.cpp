/*
 * Upper-cases UTF-8 in one pass, appending to the caller's string. Two-byte sequences are decoded,
 * mapped and encoded again, ASCII is mapped directly, and other bytes are copied one at a time.
 */
#include "areas/upper_invariant.h"

namespace orv {

namespace {

char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c < 0x80) return c;
  if (c == 0xB5) return 0x39C;  // micro sign → capital mu
  // U+00F7 is the division sign; subtracting 0x20 would turn it into the multiplication sign.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Must precede the pair rule below, which would map this odd code to U+0130, the dotted capital.
  if (c == 0x131) return U'I';  // dotless i
  if (c == 0x17F) return U'S';  // long s
  // Capitals are even here, so 0x101 becomes 0x100; in the next range they are odd, so 0x13A
  // becomes 0x139.
  if (c >= 0x100 && c <= 0x137) return (c & 1) ? c - 1 : c;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c - 1 : c;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  if (c == 0x3AC) return 0x386;  // Greek vowels with tonos
  if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
  if (c == 0x3CC) return 0x38C;
  if (c >= 0x3CD && c <= 0x3CE) return c - 0x3F;
  // Handled before the range below, where subtracting 0x20 would give the unassigned U+03A2.
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  // Cyrillic pairs beyond the basic alphabet (ґ, ҳ, ӝ, ...): capital and small side by side.
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c & 1) ? c - 1 : c;
  if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
  if (c == 0x4CF) return 0x4C0;  // palochka
  return c;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void AppendUpperInvariant(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Only one- and two-byte sequences hold mapped characters; everything else is copied.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < text.size() &&
        Continuation(static_cast<unsigned char>(text[i + 1]))) {
      // Bytes C3 A1 give (3 << 6) | 0x21 = 0xE1, which maps to 0xC1 and is written as C3 81. Leads
      // C0 and C1 are excluded above because they only form overlong encodings.
      const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) |
                         (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      AppendUtf8(UpperOf(c), out);
      i += 2;
    } else if (b0 < 0x80) {
      out.push_back(static_cast<char>(UpperOf(b0)));
      ++i;
    } else {
      // A three-byte character passes here once per byte; its continuation bytes lie below 0xC2,
      // so none is mistaken for a lead.
      out.push_back(text[i]);
      ++i;
    }
  }
}

std::string ToUpperInvariant(std::string_view text) {
  std::string out;
  // Enough for the whole result: a mapping never lengthens a character, and dotless i and long s
  // shrink to one byte.
  out.reserve(text.size());
  AppendUpperInvariant(text, out);
  return out;
}

}  // namespace orv
