// Loudness of a clip as a listener hears it: the signal is K-weighted (a high shelf for the
// ear's presence boost and a high-pass for what it barely hears), then the loudest 400 ms
// window's mean square is taken, in dB (the "momentary maximum" of broadcast loudness meters).
// Low booms and high pings of equal RMS do not sound equally loud; this measure accounts for it.
#pragma once

#include "dsp.h"

namespace synth {

double MomentaryLoudness(const Mono& s);

}  // namespace synth
