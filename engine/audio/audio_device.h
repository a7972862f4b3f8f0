// AudioDevice: where the mix goes. Two backends: SdlAudioDevice (a real device; SDL calls the
// mixer from its own audio thread) and OfflineAudioDevice (headless runs and tests: the mix is
// rendered on the main thread, in step with the frame clock, optionally into a WAV file).
#pragma once

namespace orv {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int sampleRate() const = 0;
  // True when the device renders on its own thread; false when Advance drives it.
  virtual bool realtime() const = 0;
  // Main thread, once per frame: offline devices render `seconds` of audio now.
  virtual void Advance(double seconds) { (void)seconds; }
};

}  // namespace orv
