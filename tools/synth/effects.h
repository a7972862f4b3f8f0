// The game's sound effects: one function per named sound, each a short mono clip at 44.1 kHz.
#pragma once

#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

struct Effect {
  std::string name;   // the sound's name, also its file name under Audio/SFX/
  double callVolume;  // the volume the game plays it at
  double loudness;    // wanted momentary loudness as played (file × callVolume), dB
  Mono samples;
};

constexpr double MaxPeak = 0.89;  // -1 dBFS: no clip comes near clipping

// Every effect, in the order of the game's table of sound names, scaled to its loudness (or to
// MaxPeak, whichever is lower).
std::vector<Effect> MakeEffects();

}  // namespace synth
