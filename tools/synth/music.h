// The game's music: seamless loops (every tail, echo and room wraps around the loop, so the end
// flows into the start), all in keys that share the C major scale the score ticks climb.
#pragma once

#include <string>
#include <vector>

#include "stereo.h"

namespace synth {

constexpr double MusicLoudness = -20;  // momentary maximum, dB: under the effects
constexpr double MaxMusicPeak = 0.7;   // headroom for the encoder and for effects on top

struct Track {
  std::string name;  // resource name under Audio/Music/
  double bpm;
  int bars;
  Stereo loop;
};

// The main theme first, then the area loops.
std::vector<Track> MakeMusic();

}  // namespace synth
