/*
 * Checks JSON text and image headers against fixed limits ahead of the costly work. JSON from a
 * stream is read whole and handed to the string_view overload, which scans the nesting first and
 * parses second. For images, the leading bytes select a format, that format's branch fills a Size,
 * and one shared range check judges it; only JPEG has to read further into the file. JSON problems
 * leave as exceptions, image problems as false plus an error text.
 */
#include "engine/assets/content_limits.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/assets/field_json.h"

namespace orv {
namespace {

using nlohmann::json;

// Throws when arrays and objects nest deeper than the limit. A scan of the text (strings and
// comments skipped) rather than a parser callback: it builds nothing, costs one pass, and the
// parser then only ever sees bounded nesting.
void CheckNesting(std::string_view text) {
  int depth = 0, line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      // Brackets inside strings must not count. A backslash skips the next character, so an
      // escaped quote does not end the string; an unterminated string runs to the end of the text
      // and is left for the parser to report.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\')
          ++i;
        else if (text[i] == '\n')
          ++line;
      }
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++line;
      // Steps onto the closing slash, which could otherwise open another comment with the
      // character after it.
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > MaxJsonDepth)
        throw ContentError("line " + std::to_string(line) + ": nested deeper than " +
                           std::to_string(MaxJsonDepth) + " levels");
    } else if (c == ']' || c == '}') {
      // May go below zero on a stray bracket; the parser stops at that bracket, so deeper text
      // behind it is never built.
      --depth;
    }
  }
}

// Bytes are widened before shifting, so a top byte of 0x80 or more does not land in the sign bit
// of an int.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }
std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// 64 bits hold both unsigned PNG sizes and signed BMP ones without wrapping; the -1 defaults fail
// the range check.
struct Size {
  std::int64_t width = -1, height = -1;
  const char* format = "";
};

// JPEG: the frame header (SOFn) follows any number of marker segments.
bool JpegSize(std::ifstream& in, Size& size) {
  in.seekg(2);
  std::array<std::uint8_t, 4> seg{};
  while (in.read(reinterpret_cast<char*>(seg.data()), 4)) {
    if (seg[0] != 0xFF) return false;
    const std::uint8_t marker = seg[1];
    const std::uint16_t length = Be16(&seg[2]);
    // The length counts its own two bytes, so anything smaller would make the skip below seek
    // backwards.
    if (length < 2) return false;
    // C4, C8 and CC lie inside the frame marker range but carry no picture size.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // One precision byte, then height before width: 08 02 D0 05 00 is 720 high and 1280 wide.
      std::array<std::uint8_t, 5> f{};
      if (!in.read(reinterpret_cast<char*>(f.data()), 5)) return false;
      size.height = Be16(&f[1]);
      size.width = Be16(&f[3]);
      return true;
    }
    in.seekg(length - 2, std::ios::cur);
  }
  return false;
}

}  // namespace

json ParseContentJson(std::istream& in) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseContentJson(std::string_view(text));
}

json ParseContentJson(std::string_view text) {
  CheckNesting(text);
  try {
    // Comments are ignored and exceptions stay on; a parse_error is not caught here and reaches
    // the caller.
    return json::parse(text, nullptr, true, true);
  } catch (const json::out_of_range& e) {
    // A number too large for a double (1e999) stops the parser without saying where: a second
    // pass follows the keys up to it, and the last one names the field.
    std::string key;
    // For {"a": 1, "b": 1e999} the key is "b" when the parser stops.
    const json::parser_callback_t track = [&key](int, json::parse_event_t event, json& parsed) {
      if (event == json::parse_event_t::key && parsed.is_string()) key = parsed.get<std::string>();
      return true;
    };
    // This pass is expected to throw again; the message comes from the first exception.
    try {
      const json partial = json::parse(text, track, true, true);
    } catch (const json::exception&) {
    }
    std::string what = e.what();
    // Drops the library's bracketed exception tag from the front of the message.
    if (const std::size_t at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
    throw ContentError((key.empty() ? "" : "field '" + key + "': ") + what +
                       " (numbers must be finite)");
  }
}

std::string JsonExcerpt(const json& value, std::size_t limit) {
  // Depth is bounded by the parser, so dumping is safe; only its length is cut.
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > limit) text = text.substr(0, limit) + "...";
  return text;
}

bool CheckImageHeader(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::array<std::uint8_t, 32> h{};
  // A file shorter than 32 bytes can still pass: the rest of the buffer stays zero, and the PNG
  // and BMP branches check the count they need.
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size()) && in.gcount() < 8) {
    error = "cannot read the image header";
    return false;
  }
  const auto got = static_cast<std::size_t>(in.gcount());
  // A short read leaves the stream failed, and JpegSize could not seek in it.
  in.clear();
  Size size;
  static constexpr std::uint8_t PngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::equal(PngMagic, PngMagic + 8, h.begin())) {
    size.format = "PNG";
    // IHDR must be the first chunk: its type sits at byte 12, width at 16 and height at 20, hence
    // 24 bytes.
    if (got < 24 || std::string(reinterpret_cast<const char*>(&h[12]), 4) != "IHDR") {
      error = "PNG header has no IHDR chunk";
      return false;
    }
    size.width = Be32(&h[16]);
    size.height = Be32(&h[20]);
  } else if (h[0] == 'B' && h[1] == 'M') {
    size.format = "BMP";
    if (got < 26) {
      error = "BMP header is truncated";
      return false;
    }
    if (Le32(&h[14]) == 12) {  // the old OS/2 header: 16-bit sizes
      size.width = Le16(&h[18]);
      size.height = Le16(&h[20]);
    } else {
      size.width = static_cast<std::int32_t>(Le32(&h[18]));
      // A negative height marks a top-down picture.
      const std::int64_t height = static_cast<std::int32_t>(Le32(&h[22]));
      // Negated in 64 bits, so even the lowest 32-bit value does not overflow; -720 becomes 720.
      size.height = height < 0 ? -height : height;
    }
  } else if (h[0] == 0xFF && h[1] == 0xD8) {
    size.format = "JPEG";
    if (!JpegSize(in, size)) {
      error = "JPEG has no readable frame header";
      return false;
    }
  } else {
    error = "not a PNG, JPEG or BMP image";
    return false;
  }
  // Width is judged first, so it is the one named when both are bad. 4096 passes, 4097 and 0 do
  // not.
  for (auto [name, value] : {std::pair{"width", size.width}, std::pair{"height", size.height}}) {
    if (value < 1 || value > MaxImageSide) {
      error = std::string(size.format) + " header field " + name + " is " + std::to_string(value) +
              (value < 1 ? ", must be at least 1"
                         : ", over the limit of " + std::to_string(MaxImageSide) + " pixels");
      return false;
    }
  }
  return true;
}

}  // namespace orv
