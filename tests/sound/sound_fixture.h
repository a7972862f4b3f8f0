// A small game world for the sound tests: an engine with offline audio, a private content folder
// holding a few effect clips and music, and scenes with and without a music manager.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv::test {

namespace fs = std::filesystem;

class SoundTest : public ::testing::Test {
 protected:
  // Effect clips present in the content folder; every other name is missing.
  static constexpr const char* Effects[] = {"sfx_button",     "sfx_token",     "sfx_score_tick",
                                            "sfx_no_fit",     "sfx_game_over", "sfx_not_enough",
                                            "sfx_skin_select"};
  enum Scene { WithManager = 0, WithoutManager = 1 };

  void SetUp() override {
    char pattern[] = "/tmp/orv-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "Audio/SFX");
    fs::create_directories(root / "Audio/Music");
    fs::create_directories(root / "Scenes");
    for (const char* name : Effects)
      WriteClip(root / "Audio/SFX" / (std::string(name) + ".wav"), 0.3);
    WriteClip(root / "Audio/Music/OrvantaTheme.wav", 2.0);
    WriteClip(root / "Audio/Music/Scene.wav", 2.0);
    WriteClip(root / "Audio/Music/Ember.wav", 2.0);
    std::ofstream(root / "Scenes/Game.json") << R"({"objects": [
      {"name": "Audio", "components": [
        {"type": "AudioSource", "playOnAwake": false, "volume": 0.6, "clip": "clip:Audio/Music/Scene"},
        {"type": "AudioManager", "backgroundMusic": "#/Audio"}]}]})";
    std::ofstream(root / "Scenes/Bare.json") << R"({"objects": [{"name": "Nothing"}]})";
  }

  void TearDown() override {
    engine.reset();  // its content folder, store and effect state go with it
    fs::remove_all(root);
  }

  // Starts the game on a scene (after any change to the content folder the test wants), on the
  // fixture's content folder and store.
  void Start(Scene scene = WithManager) {
    engine.reset();  // engines nest: the old one goes first
    engine = std::make_unique<Engine>();
    Resources::Of(*engine).root = root;
    PlayerPrefs::Of(*engine).SetStore(&store);
    AudioOptions options;
    options.offline = true;
    audio = &InstallAudio(*engine, options);
    engine->AddScene("Game", SceneFromFile("Scenes/Game"));
    engine->AddScene("Bare", SceneFromFile("Scenes/Bare"));
    engine->LoadSceneNow(scene);
  }

  // Runs one frame of `dt` seconds (real and scaled time advance together).
  void Wait(double dt) { engine->Frame(dt); }

  AudioManager* Manager() { return FindObjectOfType<AudioManager>(); }

  // The sounds started since the last call, by name.
  std::vector<SoundLogEntry> Sounds(std::string_view name = "") {
    std::vector<SoundLogEntry> out;
    for (auto& e : TakeSoundLog(*engine))
      if (name.empty() || e.name == name) out.push_back(e);
    return out;
  }

  static void WriteClip(const fs::path& file, double seconds) {
    PcmBuffer pcm{1, 44100, {}};
    for (int i = 0; i < static_cast<int>(seconds * 44100); ++i)
      pcm.samples.push_back(0.3f * static_cast<float>(std::sin(i * 0.06)));
    std::string error;
    ASSERT_TRUE(WriteWavFile(file, pcm, WavFormat::Pcm16, error)) << error;
  }

  fs::path root;
  PrefStore store;  // in memory, kept across restarts
  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;  // owned by the engine
};

}  // namespace orv::test
