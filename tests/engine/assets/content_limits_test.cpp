// Pictures are measured from their headers before any decoding, so an oversized or lying file
// is a named error rather than a huge allocation inside the decoder.
#include "engine/assets/content_limits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/assets/field_json.h"
#include "engine/assets/scene_file.h"
#include "engine/assets/sprite.h"
#include "engine/core/log.h"
#include "tests/support/byte_order.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

using test::Be32;
using test::Le32;

// The first bytes of a PNG up to its size fields (what the check reads).
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  // The explicit lengths keep NUL bytes that a plain literal would stop at. 13 is the IHDR length:
  // 4 for the width, 4 for the height and the 5 bytes after them. The checksum is just zero, yet
  // edge.png is accepted, so the check does not depend on it.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(w) + Be32(h) +
         std::string("\x08\x06\0\0\0", 5) + Be32(0);
}
std::string BmpHeader(std::int32_t w, std::int32_t h) {
  // 54 is the 14-byte file header plus the 40-byte info header; the 28 zeros fill what the latter
  // has left after its size, width and height. A negative height keeps its bit pattern, so -64 is
  // stored as 0xFFFFFFC0.
  return "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(static_cast<std::uint32_t>(w)) +
         Le32(static_cast<std::uint32_t>(h)) + std::string(28, '\0');
}
std::string JpegHeader(std::uint16_t w, std::uint16_t h) {
  auto be16 = [](std::uint16_t v) {
    return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
  };
  // JPEG stores the height before the width; swapped here, big.jpg would be reported for its
  // height.
  return std::string("\xFF\xD8", 2) + "\xFF\xE0" + be16(16) + std::string(14, 'J') + "\xFF\xC0" +
         be16(17) + "\x08" + be16(h) + be16(w) + std::string(12, '\0');
}

class ImageHeaderTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("orv-images-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

TEST_F(ImageHeaderTest, SizesAreReadFromTheHeaderAndHeldToTheLimit) {
  // The limit is inclusive: 4096 passes and 4097 fails. Width is tested first, so big.png, too
  // large both ways, names only its width. The format comes from the bytes, not the extension, as
  // bmp-as.png shows. A negative BMP height means rows stored top down and is measured by
  // magnitude; INT32_MIN gives 2147483648, which a signed 32-bit negation could not hold.
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;  // "" when accepted
  } cases[] = {
      {"big.png", PngHeader(23200, 23200), "PNG header field width is 23200, over the limit"},
      {"tall.png", PngHeader(16, 4097), "PNG header field height is 4097, over the limit"},
      {"empty.png", PngHeader(0, 16), "PNG header field width is 0, must be at least 1"},
      {"edge.png", PngHeader(4096, 4096), ""},
      {"bmp-as.png", BmpHeader(30000, 30000), "BMP header field width is 30000, over the limit"},
      {"topdown.bmp", BmpHeader(64, -64), ""},
      {"minus.bmp", BmpHeader(64, INT32_MIN), "BMP header field height is 2147483648, over"},
      {"big.jpg", JpegHeader(5000, 10), "JPEG header field width is 5000, over the limit"},
      {"small.jpg", JpegHeader(32, 32), ""},
      {"text.png", "just some text, not a picture", "not a PNG, JPEG or BMP image"},
      {"short.png", std::string("\x89PNG\r\n\x1a\n", 8), "PNG header has no IHDR chunk"},
      {"empty-file.png", "", "cannot read the image header"},
  };
  for (const Case& c : cases) {
    std::string error;
    const bool ok = CheckImageHeader(Write(c.name, c.bytes), error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.name << ": " << error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
  }
  std::string error;
  EXPECT_TRUE(CheckImageHeader(fs::path(ORVANTA_CONTENT_DIR) / "Backgrounds/classic.png", error));
}

// An oversized picture is broken content: one error naming the file and the field, and the
// game's content-failure flag, never a decode.
TEST_F(ImageHeaderTest, AnOversizedSpriteFailsTheContentNamingFileAndField) {
  ClearContentFailure();
  Log::SetQuiet(true);
  // Drains earlier lines, so the count below covers this load alone.
  Log::TakeLines();
  const fs::path file = Write("Huge.png", PngHeader(23200, 23200));
  EXPECT_EQ(Sprite::LoadFile(file), nullptr);
  EXPECT_TRUE(ContentFailed());
  auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "content: " + file.string() +
                          ": PNG header field width is 23200, over the limit of 4096 pixels");
  ClearContentFailure();
  Log::SetQuiet(false);
}

TEST(ContentJson, NestingIsBoundedAndStringsAndCommentsDoNotCount) {
  EXPECT_NO_THROW(
      ParseContentJson(std::string(MaxJsonDepth, '[') + std::string(MaxJsonDepth, ']')));
  EXPECT_THROW(
      ParseContentJson(std::string(MaxJsonDepth + 1, '[') + std::string(MaxJsonDepth + 1, ']')),
      ContentError);
  EXPECT_THROW(ParseContentJson(std::string(100000, '{')), ContentError);
  const std::string brackets(1000, '[');
  // Each run of 1000 brackets is far over the depth limit, so counting any of them would throw. In
  // "b" an escaped quote precedes the bracket: taking that quote for the end of the string would
  // count the bracket as nesting.
  const auto doc = ParseContentJson("// " + brackets + "\n{\"a\": \"" + brackets + "\", /* " +
                                    brackets + " */ \"b\": \"\\\"[\"}");
  EXPECT_EQ(doc["a"], brackets);
  EXPECT_EQ(doc["b"], "\"[");
}

}  // namespace
}  // namespace orv
