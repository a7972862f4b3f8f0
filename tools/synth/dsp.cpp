/*
 * Creates, adds, measures, scales, fades and trims mono sample buffers, mostly in place and with
 * no state kept between calls.
 */
#include "dsp.h"

#include <algorithm>

namespace synth {

Mono Silence(double seconds) { return Mono(static_cast<std::size_t>(Frames(seconds)), 0.0f); }

void Mix(Mono& dst, const Mono& src, int offset, double gain) {
  // The offset must not be negative, since the cast to an unsigned size would wrap.
  if (dst.size() < src.size() + static_cast<std::size_t>(offset))
    dst.resize(src.size() + static_cast<std::size_t>(offset), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[i + static_cast<std::size_t>(offset)] += static_cast<float>(src[i] * gain);
}

float PeakOf(const Mono& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

double LoudestRms(const Mono& s) {
  const std::size_t w = static_cast<std::size_t>(Rate / 20);
  double best = 0, sum = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    sum += static_cast<double>(s[i]) * s[i];
    if (i >= w) sum -= static_cast<double>(s[i - w]) * s[i - w];
    // The running sum covers at most 2205 frames. Until it is full it is divided by the frames so
    // far, so clips under 50 ms are not understated.
    best = std::max(best, sum / static_cast<double>(std::min(i + 1, w)));
  }
  return std::sqrt(std::max(best, 0.0));
}

void Normalize(Mono& s, double peak) {
  const float p = PeakOf(s);
  // A silent or empty buffer has no peak to divide by.
  if (p <= 0) return;
  const auto g = static_cast<float>(peak / p);
  for (float& x : s) x *= g;
}

void FadeEnds(Mono& s, double inSeconds, double outSeconds) {
  const int fi = std::min<int>(Frames(inSeconds), static_cast<int>(s.size()));
  const int fo = std::min<int>(Frames(outSeconds), static_cast<int>(s.size()));
  for (int i = 0; i < fi; ++i)
    s[static_cast<std::size_t>(i)] *= static_cast<float>(Smooth(i, 0, fi));
  for (int i = 0; i < fo; ++i)
    s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(Smooth(i, 0, fo));
  // A fade of zero length skips its loop, so the ends are forced to zero here.
  if (!s.empty()) s.front() = s.back() = 0.0f;
}

void TrimTail(Mono& s, double floor) {
  std::size_t end = s.size();
  while (end > 0 && std::fabs(s[end - 1]) < floor) --end;
  // The 10 ms kept after the last loud sample are the ones that the fade below uses up.
  end = std::min(s.size(), end + static_cast<std::size_t>(Frames(0.01)));
  s.resize(end);
  FadeEnds(s, 0, 0.01);
}

}  // namespace synth
