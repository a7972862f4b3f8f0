// SoundLog: the record of every sound started (main clips and one-shots), kept for the
// console's `sounds` command and for tests. A ring of the last Capacity entries; recording
// reuses the entries' storage, so steady play does not allocate. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct SoundLogEntry {
  std::string name;    // the clip's name ("sfx_token")
  std::string object;  // name of the object whose source played it ("Sfx")
  float volume = 1;    // source volume × one-shot scale
  float pitch = 1;     // the source's pitch
  int voice = 0;       // index of the source among the audio sources on its object
  double time = 0;     // real time since start-up, seconds
};

class SoundLog {
 public:
  static constexpr std::size_t Capacity = 1024;

  void Record(std::string_view name, std::string_view object, float volume, float pitch, int voice,
              double time);
  // The entries recorded since the last call, oldest first (at most Capacity).
  std::vector<SoundLogEntry> Take();
  std::size_t pending() const { return count_; }

 private:
  std::array<SoundLogEntry, Capacity> ring_;
  std::size_t next_ = 0;   // slot the next entry goes to
  std::size_t count_ = 0;  // entries not yet taken
};

}  // namespace orv
