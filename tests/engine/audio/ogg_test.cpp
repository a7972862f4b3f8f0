/*
 * Checks Ogg decoding and the clip loading built on it against one short stereo fixture whose
 * length, pitches and levels are known. The decoder tests pass its bytes whole, altered or cut to
 * DecodeOgg or OggDecoder::Open, and measure good output with the helpers from signal.h. The clip
 * tests go through Resources and AudioClip, comparing a clip decoded into memory with one that
 * stays compressed. The loading test changes the process-wide content root and log mode, and puts
 * both back at its end.
 */
#include "engine/audio/ogg_decoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/file_bytes.h"
#include "engine/core/log.h"
#include "signal.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// data/sine_440_660.ogg: one second, 44.1 kHz stereo, a 440 Hz sine at 0.5 on the left and a
// 660 Hz sine at 0.25 on the right (made with sox and oggenc).
const fs::path Fixture = ORVANTA_SOURCE_DIR "/tests/engine/audio/data/sine_440_660.ogg";

EncodedBytes FixtureBytes() {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  // EXPECT rather than ASSERT, because ASSERT can only return from a void function; after a failed
  // read the caller still gets a buffer.
  EXPECT_TRUE(ReadFileBytes(Fixture, *bytes));
  return bytes;
}

std::vector<float> Channel(const PcmBuffer& pcm, int c, std::size_t from, std::size_t count) {
  std::vector<float> out;
  // Samples are interleaved, so channel 1 of frame 4000 in stereo sits at 4000 * 2 + 1 = 8001. The
  // second bound makes the result shorter than count when the clip ends first.
  for (std::size_t f = from; f < from + count && f < pcm.frames(); ++f)
    out.push_back(
        pcm.samples[f * static_cast<std::size_t>(pcm.channels) + static_cast<std::size_t>(c)]);
  return out;
}

TEST(OggDecode, DecodesLayoutPitchAndLevel) {
  PcmBuffer pcm;
  std::string error;
  ASSERT_TRUE(DecodeOgg(FixtureBytes(), pcm, error)) << error;
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_EQ(pcm.frames(), 44100u);  // the end is trimmed to the encoded length
  // Frames 4000 to 33999 keep the measurement clear of both ends of the clip; at 440 Hz they still
  // hold about 299 periods.
  const auto left = Channel(pcm, 0, 4000, 30000);
  const auto right = Channel(pcm, 1, 4000, 30000);
  EXPECT_NEAR(test::Frequency(left, 44100), 440.0, 0.5);
  EXPECT_NEAR(test::Frequency(right, 44100), 660.0, 0.5);
  EXPECT_NEAR(test::Peak(left), 0.5f, 0.02f);
  EXPECT_NEAR(test::Peak(right), 0.25f, 0.02f);
}

TEST(OggDecode, RewindGivesTheSameSamplesAgain) {
  std::string error;
  auto decoder = OggDecoder::Open(FixtureBytes(), error);
  ASSERT_TRUE(decoder) << error;
  std::vector<float> first(2 * 5000), again(2 * 5000);
  // Read counts frames, not floats: a buffer of 10000 floats takes 5000 stereo frames.
  ASSERT_EQ(decoder->Read(first), 5000);
  ASSERT_TRUE(decoder->Rewind());
  ASSERT_EQ(decoder->Read(again), 5000);
  // Compared exactly, so decoder state surviving the rewind would show up as a difference.
  EXPECT_EQ(first, again);
}

TEST(OggDecode, CorruptStreamsAreRefused) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(*FixtureBytes());
  // XOR with a nonzero value changes every byte it touches, including the "OggS" mark that opens
  // the first page.
  for (std::size_t i = 0; i < 200 && i < bytes->size(); ++i) (*bytes)[i] ^= 0x5A;
  std::string error;
  EXPECT_EQ(OggDecoder::Open(bytes, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(OggDecoder::Open(std::make_shared<std::vector<std::uint8_t>>(), error), nullptr);
  PcmBuffer pcm;
  EXPECT_FALSE(DecodeOgg(bytes, pcm, error));
}

// Short and damaged streams cut at every header boundary: refused without a crash, and (the
// sanitizer build checks leaks) without memory left behind in the decoder.
TEST(OggDecode, TruncatedAndDamagedHeadersAreRefusedWithoutLeaks) {
  const auto whole = *FixtureBytes();
  int refused = 0;
  // Steps of 7 give 29 cuts below 200 bytes (1 to 197), then steps of 97 cover the rest more
  // coarsely.
  for (std::size_t cut = 1; cut < 6000 && cut < whole.size(); cut += cut < 200 ? 7 : 97) {
    for (int damage = 0; damage < 2; ++damage) {
      auto bytes = std::make_shared<std::vector<std::uint8_t>>(whole.begin(), whole.begin() + cut);
      if (damage) (*bytes)[bytes->size() / 2] ^= 0xFF;
      std::string error;
      PcmBuffer pcm;
      // A longer cut may still decode, so success is tolerated here; what counts is that each
      // refusal carries a message.
      if (!DecodeOgg(bytes, pcm, error)) {
        ++refused;
        EXPECT_FALSE(error.empty());
      }
    }
  }
  EXPECT_GT(refused, 20);
}

// Clips load through the resource loader from WAV and OGG files inside the content folder.
TEST(AudioClipLoad, LoadsByResourcePathAndRefusesBadFiles) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/orv-clips-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "Audio/SFX");
  fs::copy_file(Fixture, root / "Audio/SFX/tone.ogg");
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // loader looks for them.
  std::ofstream(root / "Audio/SFX/broken.wav") << "RIFF....WAVEjunk";
  Resources::SetContentRoot(root);
  Log::SetQuiet(true);

  auto tone = Resources::Load<AudioClip>("Audio/SFX/tone");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->Name(), "tone");
  EXPECT_EQ(tone->channels(), 2);
  EXPECT_FALSE(tone->streamed());  // one second: decoded into memory
  EXPECT_EQ(tone->MemoryBytes(), 44100u * 2u * sizeof(float));
  EXPECT_FLOAT_EQ(tone->length(), 1.0f);

  // Drops the lines logged so far, so the next take holds only what the broken file caused.
  Log::TakeLines();
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/SFX/broken"), nullptr);
  const auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: ", 0), 0u);
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/SFX/missing"), nullptr);
  // A path that climbs out of the content root has to come back null, just like a missing file.
  EXPECT_EQ(Resources::Load<AudioClip>("../etc/passwd"), nullptr);

  std::string error;
  auto streamed = AudioClip::FromEncoded("tone", FixtureBytes(), error);
  ASSERT_TRUE(streamed);
  EXPECT_TRUE(streamed->streamed());
  // Counts samples per channel: 44100 for this stereo second, not 88200.
  EXPECT_EQ(streamed->samples(), 44100);
  EXPECT_LT(streamed->MemoryBytes(), 10000u);  // compressed bytes only
  std::vector<float> out(8);
  // A streamed clip holds no decoded samples to copy out, so GetData reports failure.
  EXPECT_FALSE(streamed->GetData(out, 0));

  Log::SetQuiet(false);
  Resources::SetContentRoot("content");
  fs::remove_all(root);
}

TEST(AudioClipCreate, SamplesGoInAndOutAtAnOffset) {
  auto clip = AudioClip::Create("made", 4, 2, 22050);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "made");
  const std::vector<float> data{0.1f, 0.2f, 0.3f, 0.4f};
  // Offsets count frames: offset 2 in stereo starts at float 4, and the two frames of data fill
  // floats 4 to 7 exactly.
  EXPECT_TRUE(clip->SetData(data, 2));
  EXPECT_FALSE(clip->SetData(data, 3));  // would run past the end
  std::vector<float> out(8);
  ASSERT_TRUE(clip->GetData(out, 0));
  // The untouched front reads as silence, and the intact tail shows that the refused write at
  // offset 3 changed nothing.
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(AudioClip::Create("bad", 10, 0, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("bad", -1, 1, 44100), nullptr);
}

}  // namespace
}  // namespace orv
