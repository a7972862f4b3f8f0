#include "sound/sfx.h"

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "progress/save_system.h"
#include "sound/audio_manager.h"

namespace orv {
namespace {

// Semitone offsets of a major scale.
constexpr std::array<int, 7> Scale{0, 2, 4, 5, 7, 9, 11};

struct State {
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;  // null: known missing
  std::map<std::string, double, std::less<>> lastPlayed;  // real time of the last play
  std::array<Ref<AudioSource>, 12> sources;               // the voices, one per pool entry
  bool haveSources = false;
  int nextSource = 0;
  double lastTick = -10;  // so the first tick after start-up begins the scale afresh
  int tickStep = 0;
};

// The effects of the engine at hand (its clips, rate limits and voice pool); one standalone
// state while no engine is alive.
State& S() {
  if (Engine* engine = Engine::Current()) return engine->services().GetOrAdd<State>();
  static State standalone;
  return standalone;
}

}  // namespace

bool Sfx::Enabled() {
  if (AudioManager* manager = FindObjectOfType<AudioManager>()) return manager->soundIsOn;
  return SaveSystem::SoundOn();
}

void Sfx::Play(std::string_view name, float volume, float pitch) {
  if (!Engine::Current() || !Enabled()) return;
  State& s = S();
  // The clock in double: a float reading loses the gap's last digits after a few seconds, so a
  // gap of exactly MinRepeatInterval would sometimes be dropped.
  const double now = Time::realtimeAsDouble();
  auto last = s.lastPlayed.find(name);
  if (last != s.lastPlayed.end() && now - last->second < MinRepeatInterval) return;
  // Recorded before the clip is looked up: a name without a clip is rate-limited all the same.
  if (last != s.lastPlayed.end())
    last->second = now;
  else
    s.lastPlayed.emplace(std::string(name), now);

  std::shared_ptr<AudioClip> clip = Clip(name);
  if (!clip) return;
  AudioSource* voice = NextSource();
  // Pitch belongs to the voice, so it also bends whatever that voice is still sounding.
  voice->SetPitch(pitch);
  voice->PlayOneShot(clip, volume * EffectsVolume());
}

float Sfx::EffectsVolume() {
  return static_cast<float>(SaveSystem::EffectsVolume()) /
         static_cast<float>(SaveSystem::FullVolume);
}

void Sfx::ScoreCascade() {
  State& s = S();
  const double now = Engine::Current() ? Time::realtimeAsDouble() : 0;
  s.tickStep = now - s.lastTick < CascadeWindow ? std::min(s.tickStep + 1, MaxTickStep) : 0;
  s.lastTick = now;
  const int semitones = Scale[static_cast<std::size_t>(s.tickStep % 7)] + 12 * (s.tickStep / 7);
  // The cascade paces itself: the repeat limit must never drop one of its ticks.
  if (auto it = s.lastPlayed.find(ScoreTick); it != s.lastPlayed.end()) s.lastPlayed.erase(it);
  Play(ScoreTick, 0.7f, std::pow(2.0f, static_cast<float>(semitones) / 12.0f));
}

std::shared_ptr<AudioClip> Sfx::Clip(std::string_view name) {
  State& s = S();
  if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
  auto clip = Resources::Load<AudioClip>("Audio/SFX/" + std::string(name));
  s.clips.emplace(std::string(name), clip);
  return clip;
}

AudioSource* Sfx::NextSource() {
  State& s = S();
  static_assert(std::tuple_size_v<decltype(s.sources)> == Voices);
  if (!s.haveSources || !s.sources[0]) {
    GameObject* pool = GameObject::Create("Sfx");
    DontDestroyOnLoad(pool);
    s.sources = {};
    for (int i = 0; i < Voices; ++i) {
      auto* voice = pool->AddComponent<AudioSource>();
      voice->SetPlayOnAwake(false);
      voice->SetSpatialBlend(0);
      s.sources[static_cast<std::size_t>(i)] = voice;
    }
    s.haveSources = true;  // the turn (nextSource) carries on where it was
  }
  AudioSource* voice = s.sources[static_cast<std::size_t>(s.nextSource)];
  s.nextSource = (s.nextSource + 1) % Voices;
  return voice;
}

void Sfx::ResetState() { S() = State{}; }

}  // namespace orv
