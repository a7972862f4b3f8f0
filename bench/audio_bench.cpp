// Audio costs: the mixer's time per second of audio with twelve voices (what the audio thread
// spends), with and without the streamed theme underneath, and the memory the game's clips take.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace orv {
namespace {

const char* const Effects[] = {"sfx_slice_whoosh",    "sfx_slice_place", "sfx_no_fit",
                               "sfx_circle_complete", "sfx_explosion",   "sfx_score_tick",
                               "sfx_token",           "sfx_next_piece",  "sfx_warp",
                               "sfx_new_area",        "sfx_game_over",   "sfx_new_record",
                               "sfx_revive",          "sfx_button",      "sfx_panel_open",
                               "sfx_panel_close",     "sfx_area_select", "sfx_skin_select",
                               "sfx_unlock",          "sfx_not_enough",  "sfx_reward"};

std::vector<std::shared_ptr<AudioClip>> LoadEffects() {
  Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const char* name : Effects)
    if (auto clip = Resources::Load<AudioClip>(std::string("Audio/SFX/") + name))
      clips.push_back(clip);
  return clips;
}

// Twelve voices kept sounding all the time: each restarts its clip when it ends, at pitches up
// to the cascade's highest. Renders in the device's 512-frame blocks.
void MixTwelveVoices(benchmark::State& state, bool withMusic) {
  const auto clips = LoadEffects();
  if (clips.size() < 12) {
    state.SkipWithError("content/Audio/SFX is missing clips");
    return;
  }
  constexpr int Rate = 44100;
  Mixer mixer(Rate);
  std::vector<SourceHandle> sources;
  std::vector<VoiceHandle> voices(12);
  for (int i = 0; i < 12; ++i)
    sources.push_back(mixer.AddSource(1, 1.0f + 0.45f * static_cast<float>(i % 12)));
  if (withMusic) {
    auto theme = Resources::Load<AudioClip>("Audio/Music/OrvantaTheme");
    if (!theme) {
      state.SkipWithError("no theme");
      return;
    }
    mixer.Play(mixer.AddSource(0.6f, 1), theme, 1, true);
  }
  std::vector<float> block(2 * 512);
  for (auto _ : state) {
    for (int rendered = 0; rendered < Rate; rendered += 512) {
      for (int i = 0; i < 12; ++i)
        if (!mixer.IsSounding(voices[static_cast<std::size_t>(i)]))
          voices[static_cast<std::size_t>(i)] = mixer.Play(
              sources[static_cast<std::size_t>(i)], clips[static_cast<std::size_t>(i)], 1, false);
      mixer.Render(block.data(), 512);
      mixer.Collect();
      benchmark::DoNotOptimize(block.data());
    }
  }
  // One iteration is one second of audio: its time is the audio thread's share of one core.
  state.counters["audio_seconds"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MixTwelveVoices(benchmark::State& state) { MixTwelveVoices(state, false); }
void BM_MixTwelveVoicesOverStreamedTheme(benchmark::State& state) { MixTwelveVoices(state, true); }
BENCHMARK(BM_MixTwelveVoices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixTwelveVoicesOverStreamedTheme)->Unit(benchmark::kMillisecond);

// The memory the clips hold once loaded: the 21 effects decoded, the music as compressed bytes,
// and one streaming voice's decoder and window.
void BM_ClipMemory(benchmark::State& state) {
  std::size_t effects = 0, music = 0, streaming = 0;
  double effectSeconds = 0;
  for (auto _ : state) {
    Resources::ClearCache();
    effects = music = 0;
    effectSeconds = 0;
    for (const auto& clip : LoadEffects()) {
      effects += clip->MemoryBytes();
      effectSeconds += clip->length();
    }
    Mixer mixer(44100);
    for (const char* name : {"OrvantaTheme", "Aqua", "Aurora", "Ember"}) {
      auto clip = Resources::Load<AudioClip>(std::string("Audio/Music/") + name);
      if (!clip) continue;
      music += clip->MemoryBytes();
      if (std::string(name) == "OrvantaTheme") {
        mixer.Play(mixer.AddSource(1, 1), clip, 1, true);
        streaming = mixer.StreamingBytes();
      }
    }
  }
  state.counters["effects_bytes"] = static_cast<double>(effects);
  state.counters["effects_seconds"] = effectSeconds;
  state.counters["music_bytes"] = static_cast<double>(music);
  state.counters["stream_voice_bytes"] = static_cast<double>(streaming);
}
BENCHMARK(BM_ClipMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orv
