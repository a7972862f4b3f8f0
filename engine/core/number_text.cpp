/*
 * Converts doubles to and from text without accepting partial matches, using the charconv
 * functions where the library has them and strtod and snprintf elsewhere. A failed parse leaves
 * the output argument untouched.
 */
#include "engine/core/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace orv {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

bool ParseDouble(std::string_view text, double& out) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

std::string FormatDouble(double value) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

#else

bool ParseDouble(std::string_view text, double& out) {
  // strtod takes more than from_chars does: leading blanks, a leading '+', hexadecimal.
  if (text.empty() || text.size() > 64) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 'x' || c == 'X' || c == ' ' || (c >= '\t' && c <= '\r')) return false;
    // An exponent may carry a plus, so "1e+5" passes while "+1" is refused.
    if (c == '+' && (i == 0 || (text[i - 1] != 'e' && text[i - 1] != 'E'))) return false;
  }
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = value;
  return true;
}

std::string FormatDouble(double value) {
  char buf[32];
  // Adds digits until the text reads back equal: 0.25 fails as "0.2" and stops at "0.25".
  // Seventeen digits suffice for any finite double; NaN never compares equal and simply runs the
  // loop out.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

#endif

}  // namespace orv
