/*
 * Keeps recent sounds in a ring that overwrites its oldest entry when full.
 */
#include "engine/audio/sound_log.h"

namespace orv {

void SoundLog::Record(std::string_view name, std::string_view object, float volume, float pitch,
                      int voice, double time) {
  SoundLogEntry& e = ring_[next_];
  e.name.assign(name);
  e.object.assign(object);
  e.volume = volume;
  e.pitch = pitch;
  e.voice = voice;
  e.time = time;
  next_ = (next_ + 1) % Capacity;
  if (count_ < Capacity) ++count_;
}

std::vector<SoundLogEntry> SoundLog::Take() {
  std::vector<SoundLogEntry> out;
  out.reserve(count_);
  // With next_ = 2 and count_ = 3, i = 3, 2, 1 reads slots 1023, 0, 1; adding Capacity keeps the
  // difference from going negative.
  for (std::size_t i = count_; i > 0; --i) out.push_back(ring_[(next_ + Capacity - i) % Capacity]);
  count_ = 0;
  return out;
}

}  // namespace orv
