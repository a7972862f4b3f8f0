// Culture-independent upper-casing of UTF-8 text: one-to-one case mappings only (á → Á, ó → Ó,
// ñ → Ñ, i → I, ß unchanged), for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; every
// other character, and bytes that are not valid UTF-8, pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace orv {

std::string ToUpperInvariant(std::string_view text);
// Appends the upper-cased text to `out` (no allocation once `out` has the room).
void AppendUpperInvariant(std::string_view text, std::string& out);

}  // namespace orv
