// A content folder of its own per test (the effect sprites and logo copied from the game's
// content, small generated backgrounds and planets, area records written on the spot) and a
// small game scene built from it: camera, "Bg", a board of two circles, the centre circle, a
// canvas with the start panel (title, play button) and the score label, and the managers (game,
// score, music).
// The scene holds a GameManager, so loading it creates the theme host with the effect host,
// the journey and the selector.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "areas/area_theme.h"
#include "areas/areas.h"
#include "areas/journey.h"
#include "core/game_manager.h"
#include "core/score_manager.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "progress/save_system.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv::test {

namespace fs = std::filesystem;

// Scene objects in the order the theme and the effects look for them.
inline constexpr const char* FxSceneJson = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Bg", "transform": {"position": [0.5, 0.25, 10]},
   "components": [{"type": "SpriteRenderer", "sprite": "sprite:Backgrounds/start", "sortingOrder": -100}]},
  {"name": "Board", "children": [
    {"name": "Circle1", "tag": "Circle", "components": [{"type": "SpriteRenderer"}], "children": [
      {"name": "Stroke", "components": [{"type": "SpriteRenderer"}]},
      {"name": "MiddleCircle", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Halo", "components": [{"type": "SpriteRenderer", "color": "#12345678"}]}]},
    {"name": "Circle2", "tag": "Circle", "components": [{"type": "SpriteRenderer"}], "children": [
      {"name": "StrokeOuter", "components": [{"type": "SpriteRenderer"}]},
      {"name": "MiddleCircleDisc", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Inner", "components": [{"type": "SpriteRenderer", "color": "#12345678"}], "children": [
        {"name": "Stroke", "components": [{"type": "SpriteRenderer", "color": "#12345678"}]}]}]},
    {"name": "Centre", "tag": "MainCircle", "components": [{"type": "SpriteRenderer"}], "children": [
      {"name": "Stroke", "components": [{"type": "SpriteRenderer"}]}]}]},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
    {"name": "StartPanel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "children": [
      {"name": "Title", "rect": {"anchoredPosition": [0, 200], "sizeDelta": [420, 120]},
       "components": [{"type": "Text", "text": "  orvanta \n"}], "children": [
        {"name": "Shadow", "rect": {}, "components": [{"type": "Text", "text": "ORVANTA"}]}]},
      {"name": "Subtitle", "rect": {"anchoredPosition": [0, 100], "sizeDelta": [200, 40]},
       "components": [{"type": "Text", "text": "Orvanta Plus"}]},
      {"name": "Play", "rect": {"sizeDelta": [240, 90]},
       "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "Score", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -90],
                               "sizeDelta": [300, 60]},
     "components": [{"type": "Text", "text": "0", "enabled": false}]}]},
  {"name": "Managers", "children": [
    {"name": "GameManager", "components": [{"type": "GameManager", "startPanel": "#/Canvas/StartPanel",
                                            "scoreText": "#/Canvas/Score"}]},
    {"name": "ScoreManager", "components": [{"type": "ScoreManager", "scoreText": "#/Canvas/Score"}]},
    {"name": "AudioManager", "components": [{"type": "AudioSource", "playOnAwake": false},
                                             {"type": "AudioManager", "backgroundMusic": "#/Managers/AudioManager"}]}]}
]})";

class FxScene : public ::testing::Test {
 protected:
  fs::path root;
  PrefStore store;  // in memory
  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;  // owned by the engine
  // The screen each Boot gives its engine.
  glm::ivec2 screenSize{1080, 1920};
  std::optional<ScreenRect> safeArea;

  void SetUp() override {
    char pattern[] = "/tmp/orv-fx-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* sprite :
         {"FX/Sparkle", "FX/Glow", "FX/Ring", "FX/Streak", "Branding/LogoTitle"})
      Copy(sprite);
    WritePicture("Backgrounds/start", 720, 1280);
    WritePicture("Backgrounds/wide", 400, 300);
    WritePicture("Planets/round", 256, 256);
    Write("Scenes/Fx.json", FxSceneJson);
    fs::create_directories(root / "Areas");
    NewEngine();  // what a test saves or loads before it boots reaches the fixture's
  }
  void TearDown() override {
    engine.reset();  // its store, content folder, screen, areas and effect voices go with it
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // ---- content ----
  void Copy(const std::string& sprite) {
    const fs::path from = fs::path(ORVANTA_CONTENT_DIR) / (sprite + ".png");
    fs::create_directories((root / sprite).parent_path());
    fs::copy_file(from, root / (sprite + ".png"), fs::copy_options::overwrite_existing);
    const fs::path meta = fs::path(ORVANTA_CONTENT_DIR) / (sprite + ".meta.json");
    if (fs::exists(meta))
      fs::copy_file(meta, root / (sprite + ".meta.json"), fs::copy_options::overwrite_existing);
  }
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }
  void WritePicture(const std::string& sprite, int w, int h) {
    fs::create_directories((root / sprite).parent_path());
    Image image = Image::Blank(w, h);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = 200;
    ASSERT_TRUE(SavePng(root / (sprite + ".png"), image));
  }
  // A silent clip of 0.1 s under Audio/SFX (so Sfx finds it), or in another folder.
  void WriteSfx(const std::string& name, const std::string& folder = "Audio/SFX") {
    fs::create_directories(root / folder);
    std::ofstream f(root / folder / (name + ".wav"), std::ios::binary);
    const std::uint32_t rate = 22050, frames = 2205, bytes = frames * 2;
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    u32(36 + bytes);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    f << "data";
    u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) u16(0);
  }
  void WriteArea(nlohmann::json record) {
    record["type"] = "AreaData";
    Write("Areas/" + record["id"].get<std::string>() + ".json", record.dump());
  }
  // Areas "a0", "a1", ... with the given journey scores, in that order.
  void WriteChain(std::initializer_list<int> requiredScores) {
    int i = 0;
    for (int s : requiredScores) {
      WriteArea({{"id", "a" + std::to_string(i)},
                 {"order", i},
                 {"displayName", "Área " + std::to_string(i)},
                 {"requiredScore", s},
                 {"accentColor", "#FF8000"},
                 {"background", "sprite:Backgrounds/wide"},
                 {"backgroundTint", "#80C0FF"}});
      ++i;
    }
  }

  // ---- the running game ----
  // A fresh engine on the fixture's store, content folder and screen.
  void NewEngine() {
    engine.reset();
    engine = std::make_unique<Engine>();
    PlayerPrefs::Of(*engine).SetStore(&store);
    Resources::Of(*engine).root = root;
    Screen::Of(*engine).SetSize(screenSize.x, screenSize.y);
    if (safeArea) Screen::Of(*engine).SetSafeArea(*safeArea);
  }
  // A fresh engine (see NewEngine) with offline audio; `withScene` loads the fixture scene.
  void Boot(bool withScene = true) {
    NewEngine();
    AudioOptions options;
    options.offline = true;
    audio = &InstallAudio(*engine, options);
    engine->random().Seed(11);
    engine->AddScene("Fx", SceneFromFile("Scenes/Fx"));
    if (withScene) {
      engine->LoadSceneNow(0);
      ASSERT_FALSE(ContentFailed());
    }
  }
  void Frames(int n, double dt = 1.0 / 64.0) {
    for (int i = 0; i < n; ++i) engine->Frame(dt);
  }
  // Runs frames of `dt` until `done` or `limit` frames; returns the frames run.
  template <class F>
  int FramesUntil(F done, int limit = 1000, double dt = 1.0 / 64.0) {
    int n = 0;
    while (!done() && n < limit) {
      engine->Frame(dt);
      ++n;
    }
    return n;
  }

  SpaceFX* fx() { return SpaceFX::Instance(); }
  Camera* camera() { return Camera::main(); }
  SpriteRenderer* bg() { return GameObject::Find("Bg")->GetComponent<SpriteRenderer>(); }
  ScoreManager* scoreManager() { return FindObjectOfType<ScoreManager>(); }
  AudioManager* audioManager() { return FindObjectOfType<AudioManager>(); }
  GameManager* gameManager() { return FindObjectOfType<GameManager>(); }
  Journey* journey() { return Journey::Instance(); }
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const SoundLogEntry& e : TakeSoundLog(*engine))
      names.push_back(e.name + "@" + std::to_string(e.volume).substr(0, 4));
    return names;
  }
  // The effect host's pooled renderers that are in use right now.
  std::vector<SpriteRenderer*> ActiveFx() {
    std::vector<SpriteRenderer*> out;
    Transform* host = fx()->transform();
    for (int i = 0; i < host->childCount(); ++i) {
      GameObject* go = host->GetChild(i)->gameObject();
      if (go->name() == "FX" && go->activeSelf()) out.push_back(go->GetComponent<SpriteRenderer>());
    }
    return out;
  }
  int IdleFx() {
    int idle = 0;
    Transform* host = fx()->transform();
    for (int i = 0; i < host->childCount(); ++i) {
      GameObject* go = host->GetChild(i)->gameObject();
      if (go->name() == "FX" && !go->activeSelf()) ++idle;
    }
    return idle;
  }
};

}  // namespace orv::test
