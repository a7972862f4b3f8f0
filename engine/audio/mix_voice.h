// MixVoice: one sounding clip inside the mixer (a source's main clip or one of its one-shots)
// and the resampler that renders it. Audio thread only; the mixer hands it everything it reads.
//
// Pitch is a playback-rate multiplier: the read position advances by
// pitch × clipRate / outputRate frames per output frame, read between frames with a 4-point
// cubic (Catmull-Rom) interpolator. A voice fades in over RampInFrames, a clip that does not loop
// fades out over its last EndRampFrames, and a stopped voice over StopRampFrames, so neither the
// start, the end nor a stop clicks. Looping voices wrap without a seam. A paused voice fades out
// over PauseRampFrames and is then held where it stands, costing no mixing, until it is resumed;
// it fades back in from the same read position (streams keep their decoder and window).
#pragma once

#include <cstdint>

namespace orv {

class OggDecoder;

struct MixVoice {
  static constexpr int RampInFrames = 32;
  static constexpr int EndRampFrames = 32;
  static constexpr int StopRampFrames = 128;
  static constexpr int PauseRampFrames = 128;
  static constexpr int WindowFrames = 4096;  // decoded frames kept for a streamed voice
  // Steady stretches go through a loop without per-frame checks; off, every frame takes the
  // general path (tests compare the two, which must agree to the bit).
  static inline bool steadyRuns = true;

  bool active = false;
  std::uint32_t generation = 0;
  int source = -1;
  std::uint32_t sourceGeneration = 0;

  // What is played: decoded samples (floats, or 16-bit integers read as sample / 32768), or a
  // stream with its window of decoded frames.
  const float* data = nullptr;
  const std::int16_t* data16 = nullptr;  // instead of data
  std::int64_t frames = 0;               // clip length in frames
  int channels = 1;
  int rate = 44100;
  OggDecoder* decoder = nullptr;
  float* window = nullptr;  // WindowFrames × channels floats
  std::int64_t windowStart = 0;
  int windowLength = 0;
  bool streamEnded = false;

  double position = 0;  // read position in clip frames (streams: frames since the start)
  bool loop = false;
  float volumeScale = 1;
  float gain = -1;        // gain at the end of the last block; < 0 before the first
  std::int64_t age = 0;   // output frames rendered
  int stopFrames = -1;    // frames of the stop fade left; -1 while not stopping
  bool detached = false;  // its source is gone: own volume and pitch
  float ownVolume = 1;
  float ownPitch = 1;
  bool paused = false;               // asked to hold (fading out, or held once pauseLevel is 0)
  int pauseLevel = PauseRampFrames;  // the pause fade: PauseRampFrames sounding, 0 held

  // Paused and faded out: keeps its place and is not rendered.
  bool held() const { return paused && pauseLevel == 0; }

  // Adds `frames` stereo frames to `mix` at the given source settings. Returns false when the
  // voice has finished (its end reached or its stop fade done).
  bool Render(float* mix, int outFrames, int outputRate, float volume, float pitch);

 private:
  int SteadyFrames(double step, int left) const;
  float Sample(std::int64_t index) const;  // of the decoded samples
  void Fetch(std::int64_t frame, float& left, float& right);
  void FillWindow(std::int64_t keepFrom);
};

}  // namespace orv
