/*
 * Measures a clip by running it through two second-order filters in series, then sliding a 0.4 s
 * window over the squared result and keeping the highest mean. The filter designs return
 * coefficients already divided by a0, which Filter relies on. No state survives a call.
 */
#include "loudness.h"

#include <algorithm>

namespace synth {
namespace {

struct Coefficients {
  double b0, b1, b2, a1, a2;  // normalised by a0
};

Coefficients HighShelf(double hz, double q, double gainDb) {
  // Dividing by 40 gives the square root of the linear gain; the formulas apply it twice, so 4 dB
  // at the top end comes from a = 1.259.
  const double a = std::pow(10.0, gainDb / 40), w = TwoPi * hz / Rate, cw = std::cos(w);
  const double alpha = std::sin(w) / (2 * q), sa = 2 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * cw + sa;
  return {a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
          a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
          ((a + 1) - (a - 1) * cw - sa) / a0};
}

Coefficients HighPass(double hz, double q) {
  const double w = TwoPi * hz / Rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q),
               a0 = 1 + alpha;
  return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

std::vector<double> Filter(const std::vector<double>& x, const Coefficients& c) {
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    y[i] = c.b0 * x[i] + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    // Older values must shift first, or both delays would hold the same sample.
    x2 = x1, x1 = x[i], y2 = y1, y1 = y[i];
  }
  return y;
}

}  // namespace

double MomentaryLoudness(const Mono& s) {
  const std::size_t window = static_cast<std::size_t>(Frames(0.4));
  // A steady 0.1 s clip is therefore averaged over 0.4 s and reads about 6 dB lower than the same
  // level sustained.
  std::vector<double> x(std::max(s.size(), window), 0.0);  // short clips count as padded
  std::copy(s.begin(), s.end(), x.begin());
  x = Filter(Filter(x, HighShelf(1681.97, 0.70718, 4.0)), HighPass(38.135, 0.50033));
  double sum = 0, best = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sum += x[i] * x[i];
    // Dropping the sample that leaves the window keeps the cost linear in the clip's length.
    if (i >= window) sum -= x[i - window] * x[i - window];
    if (i + 1 >= window) best = std::max(best, sum / static_cast<double>(window));
  }
  // Silent and empty clips return -200 instead of taking the logarithm of zero.
  return best > 0 ? -0.691 + 10 * std::log10(best) : -200;
}

}  // namespace synth
