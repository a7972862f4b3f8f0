// Floating-point numbers to and from text in the "C" locale, as std::from_chars and
// std::to_chars do it. Those are used where the standard library has their floating-point forms;
// the web build's (libc++ 13) has only the integer ones, and gets the same answers from the C
// library.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// All of `text` as one decimal number (no leading space or '+', no hexadecimal); false otherwise.
bool ParseDouble(std::string_view text, double& out);
// The shortest text that reads back as `value`.
std::string FormatDouble(double value);

}  // namespace orv
