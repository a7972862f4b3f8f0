// Mixer floor: twelve mono float voices added into a stereo float block at a per-voice gain,
// then clamped to [-1, 1]; one second of 44.1 kHz audio in 512-frame blocks per iteration, the
// clips restarting as they end. BM_PlainMix plays them at the game bench's pitches
// (1 + 0.45 i) through the same 4-point cubic the mixer uses; BM_PlainMixUnpitched copies
// samples straight. No envelopes, limiter or streams: the least the same mix can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float Cubic(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

// One mono sine clip per voice, of different lengths so the voices restart out of step.
std::vector<std::vector<float>> MakeClips(int rate, int voices) {
  std::vector<std::vector<float>> clips(static_cast<std::size_t>(voices));
  for (int v = 0; v < voices; ++v) {
    std::vector<float>& clip = clips[static_cast<std::size_t>(v)];
    clip.resize(static_cast<std::size_t>(rate / 4 + 977 * v));
    for (std::size_t i = 0; i < clip.size(); ++i)
      clip[i] = 0.3f * std::sin(0.01f * static_cast<float>(i * (v + 1)));
  }
  return clips;
}

void BM_PlainMix(benchmark::State& state) {
  constexpr int Rate = 44100, Block = 512, Voices = 12;
  const std::vector<std::vector<float>> clips = MakeClips(Rate, Voices);
  std::vector<double> at(Voices, 1);
  std::vector<float> block(2 * Block);
  for (auto _ : state) {
    for (int rendered = 0; rendered < Rate; rendered += Block) {
      std::fill(block.begin(), block.end(), 0.0f);
      for (int v = 0; v < Voices; ++v) {
        const std::vector<float>& clip = clips[static_cast<std::size_t>(v)];
        double& pos = at[static_cast<std::size_t>(v)];
        const double step = 1.0 + 0.45 * v;
        const float gain = 0.5f + 0.04f * static_cast<float>(v);
        const double last = static_cast<double>(clip.size() - 3);
        for (int i = 0; i < Block; ++i) {
          if (pos >= last) pos = 1;
          const auto k = static_cast<std::size_t>(pos);
          const float* p = clip.data() + k - 1;
          const float s =
              Cubic(p[0], p[1], p[2], p[3], static_cast<float>(pos - static_cast<double>(k))) *
              gain;
          block[static_cast<std::size_t>(2 * i)] += s;
          block[static_cast<std::size_t>(2 * i + 1)] += s;
          pos += step;
        }
      }
      for (float& s : block) s = std::clamp(s, -1.0f, 1.0f);
      benchmark::DoNotOptimize(block.data());
    }
  }
}
BENCHMARK(BM_PlainMix)->Unit(benchmark::kMillisecond);

void BM_PlainMixUnpitched(benchmark::State& state) {
  constexpr int Rate = 44100, Block = 512, Voices = 12;
  const std::vector<std::vector<float>> clips = MakeClips(Rate, Voices);
  std::vector<std::size_t> at(Voices, 0);
  std::vector<float> block(2 * Block);
  for (auto _ : state) {
    for (int rendered = 0; rendered < Rate; rendered += Block) {
      std::fill(block.begin(), block.end(), 0.0f);
      for (int v = 0; v < Voices; ++v) {
        const std::vector<float>& clip = clips[static_cast<std::size_t>(v)];
        std::size_t& pos = at[static_cast<std::size_t>(v)];
        const float gain = 0.5f + 0.04f * static_cast<float>(v);
        for (int i = 0; i < Block; ++i) {
          if (pos >= clip.size()) pos = 0;
          const float s = clip[pos++] * gain;
          block[static_cast<std::size_t>(2 * i)] += s;
          block[static_cast<std::size_t>(2 * i + 1)] += s;
        }
      }
      for (float& s : block) s = std::clamp(s, -1.0f, 1.0f);
      benchmark::DoNotOptimize(block.data());
    }
  }
}
BENCHMARK(BM_PlainMixUnpitched)->Unit(benchmark::kMillisecond);

}  // namespace
