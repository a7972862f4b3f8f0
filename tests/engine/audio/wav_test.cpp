/*
 * Checks WAV reading and writing from both sides. Round trips write generated samples to a
 * temporary folder and read them back, while the decode tests feed DecodeWav byte images assembled
 * by Build, so a mistake shared by writer and reader can't hide there. The remaining test writes a
 * file in pieces through WavWriter and checks its length and size after closing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio/file_bytes.h"
#include "engine/audio/wav_reader.h"
#include "engine/audio/wav_writer.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class WavTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder of its own, so fixed file names such as a.wav can't clash
  // between tests running side by side.
  void SetUp() override {
    char pattern[] = "/tmp/orv-wav-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// Each channel has its own frequency and odd channels are inverted, so swapped or mixed channels
// would not compare equal. Needs at least two samples in total, because the first two are
// overwritten with full-scale values.
PcmBuffer Ramp(int channels, int rate, int frames) {
  PcmBuffer pcm;
  pcm.channels = channels;
  pcm.sampleRate = rate;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      pcm.samples.push_back(std::sin(0.01f * static_cast<float>(f * (c + 1))) *
                            (c % 2 ? -0.9f : 0.9f));
  pcm.samples[0] = 1.0f;  // the extremes survive too
  pcm.samples[1] = -1.0f;
  return pcm;
}

TEST_F(WavTest, RoundTripKeepsLayoutAndSamples) {
  struct Case {
    WavFormat format;
    float tolerance;
  };
  // The tolerances are about two quantization steps: 1/16000 against 1/32768 for 16 bits,
  // 1/4000000 against 1/8388608 for 24. That leaves room for +1.0, which lies just above the
  // largest integer code. Floats must return unchanged.
  for (const Case& c : {Case{WavFormat::Pcm16, 1.0f / 16000},
                        Case{WavFormat::Pcm24, 1.0f / 4000000}, Case{WavFormat::Float32, 0}}) {
    for (int channels : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " " << channels);
      // Long enough to span several of the writer's internal chunks.
      const PcmBuffer in = Ramp(channels, channels == 2 ? 48000 : 22050, 9001);
      std::string error;
      ASSERT_TRUE(WriteWavFile(dir / "a.wav", in, c.format, error)) << error;
      PcmBuffer out;
      ASSERT_TRUE(ReadWavFile(dir / "a.wav", out, error)) << error;
      EXPECT_EQ(out.channels, in.channels);
      EXPECT_EQ(out.sampleRate, in.sampleRate);
      // Fatal, because the loop below indexes both buffers by the size of the first.
      ASSERT_EQ(out.samples.size(), in.samples.size());
      float worst = 0;
      for (std::size_t i = 0; i < in.samples.size(); ++i)
        worst = std::max(worst, std::fabs(in.samples[i] - out.samples[i]));
      EXPECT_LE(worst, c.tolerance);
    }
  }
}

// A hand-built file: "fmt " of the given tag/bits, an odd-sized chunk to skip, then data.
std::vector<std::uint8_t> Build(std::uint16_t tag, std::uint16_t bits,
                                std::vector<std::uint8_t> data, bool extensible = false) {
  std::vector<std::uint8_t> b;
  // WAV fields are little-endian, so the low byte goes first: 0xFFFE becomes FE FF.
  auto u16 = [&](unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tagOf = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tagOf("RIFF");
  // The RIFF size stays 0, so the decode tests pass only if the reader doesn't rely on it.
  u32(0);
  tagOf("WAVE");
  tagOf("fmt ");
  // The extensible form adds 24 bytes to the basic 16: 2 + 2 + 4 for the first three fields, then
  // a 16-byte subformat id made of the tag and 14 more bytes.
  u32(extensible ? 40 : 16);
  // 0xFFFE marks the extensible form; the real format tag then moves to the start of the subformat
  // id.
  u16(extensible ? 0xFFFE : tag);
  u16(1);
  u32(8000);
  u32(8000 * bits / 8);
  u16(bits / 8);
  u16(bits);
  if (extensible) {
    u16(22);
    u16(bits);
    u32(0);
    u16(tag);
    for (int i = 0; i < 14; ++i) b.push_back(0);
  }
  tagOf("LIST");
  // The size says 3 but 4 bytes follow, since chunks start at even offsets. A reader that skipped
  // only 3 would look for the next chunk tag one byte early and miss "data".
  u32(3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
  tagOf("data");
  u32(static_cast<unsigned>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavDecode, ReadsEveryIntegerAndFloatFormat) {
  float half = 0.5f;
  std::uint8_t f32[4];
  // Copies the float's bytes in host order, which matches the file's order on a little-endian
  // machine.
  std::memcpy(f32, &half, 4);
  double quarter = -0.25;
  std::uint8_t f64[8];
  std::memcpy(f64, &quarter, 8);
  struct Case {
    std::uint16_t tag, bits;
    std::vector<std::uint8_t> data;
    float expect;
    bool extensible;
  };
  // Each integer is divided by half its range. Eight-bit data is unsigned around 128, so 192 gives
  // 64 / 128 = 0.5; the wider ones are signed, so bytes 00 C0 are -16384, and -16384 / 32768 =
  // -0.5.
  const Case cases[] = {
      {1, 8, {192}, 0.5f, false},
      {1, 16, {0x00, 0xC0}, -0.5f, false},
      {1, 24, {0x00, 0x00, 0x40}, 0.5f, false},
      {1, 32, {0x00, 0x00, 0x00, 0xC0}, -0.5f, false},
      {3, 32, {f32[0], f32[1], f32[2], f32[3]}, 0.5f, false},
      {3, 64, {f64[0], f64[1], f64[2], f64[3], f64[4], f64[5], f64[6], f64[7]}, -0.25f, false},
      {1, 16, {0x00, 0x40}, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.tag << "/" << c.bits << (c.extensible ? " extensible" : ""));
    PcmBuffer out;
    std::string error;
    ASSERT_TRUE(DecodeWav(Build(c.tag, c.bits, c.data, c.extensible), out, error)) << error;
    ASSERT_EQ(out.samples.size(), 1u);
    EXPECT_FLOAT_EQ(out.samples[0], c.expect);
    EXPECT_EQ(out.sampleRate, 8000);
    // Asked to keep 16-bit samples: a 16-bit file keeps them, standing for the very same float;
    // any other format still gives floats.
    PcmBuffer kept;
    ASSERT_TRUE(DecodeWav(Build(c.tag, c.bits, c.data, c.extensible), kept, error, true));
    EXPECT_EQ(kept.frames(), 1u);
    // Also true for the extensible case, whose real tag is 1, so both header forms must keep their
    // 16-bit samples.
    if (c.tag == 1 && c.bits == 16) {
      ASSERT_EQ(kept.samples16.size(), 1u);
      EXPECT_TRUE(kept.samples.empty());
      EXPECT_EQ(Int16Sample(kept.samples16[0]), out.samples[0]);
    } else {
      EXPECT_TRUE(kept.samples16.empty());
      EXPECT_EQ(kept.samples, out.samples);
    }
  }
}

TEST(WavDecode, BadFilesAreRefusedWithAReason) {
  auto truncatedData = Build(1, 16, {1, 0, 2, 0, 3});  // 2.5 frames: reads the two whole ones
  PcmBuffer out;
  std::string error;
  ASSERT_TRUE(DecodeWav(truncatedData, out, error));
  EXPECT_EQ(out.samples.size(), 2u);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto noData = Build(1, 16, {});
  // Eight bytes are the "data" tag and its size; the file then ends after the LIST chunk.
  noData.resize(noData.size() - 8);  // drop the data chunk header
  // Cut to 24 bytes below: 12 of RIFF header, 8 of chunk header and only 4 of the 16 format bytes.
  auto header = Build(1, 16, {0, 0});
  const Case cases[] = {
      {"empty", {}},
      {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"12-bit", Build(1, 12, {0, 0})},
      {"A-law", Build(6, 8, {0})},
      {"no data chunk", noData},
      {"format truncated", std::vector<std::uint8_t>(header.begin(), header.begin() + 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so a message left from the previous one can't satisfy the check.
    error.clear();
    EXPECT_FALSE(DecodeWav(c.bytes, out, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(WavTest, StreamingWriterPatchesSizesOnClose) {
  WavWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(dir / "s.wav", 2, 44100, WavFormat::Pcm16, error)) << error;
  std::vector<float> chunk(2 * 300, 0.25f);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(writer.Write(chunk));
  EXPECT_EQ(writer.framesWritten(), 1500u);
  // Close comes before reading back, since the sizes in the header are only final after it.
  ASSERT_TRUE(writer.Close());
  PcmBuffer out;
  ASSERT_TRUE(ReadWavFile(dir / "s.wav", out, error)) << error;
  EXPECT_EQ(out.frames(), 1500u);
  // A 44-byte header plus 1500 frames of two 16-bit samples, 6044 bytes in all.
  EXPECT_EQ(fs::file_size(dir / "s.wav"), 44u + 1500u * 4u);
  // The parent folder doesn't exist, and Open is expected to fail rather than create it.
  EXPECT_FALSE(writer.Open(dir / "missing" / "x.wav", 2, 44100, WavFormat::Pcm16, error));
}

}  // namespace
}  // namespace orv
