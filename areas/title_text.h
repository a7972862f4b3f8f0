// The game's title as title labels write it. One rule serves the theme host (which swaps title
// labels for the logo) and the area selector (which places its button under the title): a label
// is the title when its text, trimmed of white space at both ends and upper-cased without
// regard to culture, is AreaTheme::TitleText. White space is Unicode's: besides ASCII it covers
// the no-break space U+00A0, the typographic spaces U+2000–U+200A, U+3000 and the rest.
#pragma once

#include <string_view>

namespace orv {

// `text` without the white space at its ends (a view into `text`).
std::string_view TrimWhiteSpace(std::string_view text);
// Whether `text` is the title; empty text never is.
bool IsTitleText(std::string_view text);

}  // namespace orv
