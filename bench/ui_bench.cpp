// Frame cost of the UI: a game-like canvas (a dimmed panel, a title, a score label, 12 sliced
// buttons with outlined labels, a scrolling list of 20 rows) on a 540 × 960 screen.
//   Steady:      full engine frames where nothing on the UI changes (layout walk, tints, draw).
//   ScoreChange: the same with the score label's text changing every frame (one re-raster).
// Through the null backend (CPU only) and the headless GL renderer ("Gl", waiting for the GPU).
// And the game's own menus on the real scene (540 × 960): the start panel as the player first
// sees it, and the open star map with the game's seven planets and with thirty (a copy of the
// content with thirty area records), with the heap allocations per frame once built.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "areas/area_selector_ui.h"
#include "areas/areas.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_render_backend.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/many_areas_content.h"

namespace orv {
namespace {

RectTransform* Rect(const char* name, Transform* parent, glm::vec2 aMin, glm::vec2 aMax,
                    glm::vec2 pos, glm::vec2 size) {
  RectTransform* rt = CreateUiObject(name, parent);
  rt->SetAnchorMin(aMin);
  rt->SetAnchorMax(aMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Text* Label(Transform* parent, const std::string& text, int size) {
  auto* label =
      Rect("Label", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = White;
  label->raycastTarget = false;
  return label;
}

struct UiScene {
  Engine engine;
  Text* score = nullptr;
  std::shared_ptr<Sprite> frame;

  UiScene() {
    Image img = Image::Blank(24, 24);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = 255;
    frame = Sprite::FromImage(std::move(img));
    frame->border = {8, 8, 8, 8};

    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    Transform* canvas = root->transform();
    auto* panel = Rect("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<UiImage>()->color = Color(0, 0, 0, 0.6f);
    Label(Rect("Title", panel->transform(), {.5f, 1}, {.5f, 1}, {0, -100}, {480, 120}), "ORVANTA",
          72)
        ->gameObject()
        ->AddComponent<Outline>();
    score = Label(Rect("Score", canvas, {.5f, 1}, {.5f, 1}, {0, -220}, {300, 80}), "0", 56);
    score->outlineWidth = 0.25f;
    for (int i = 0; i < 12; ++i) {
      RectTransform* b = Rect("Button", panel->transform(), {.5f, .5f}, {.5f, .5f},
                              {(i % 2) * 250.0f - 125, (i / 2) * 60.0f - 300}, {230, 52});
      auto* image = b->gameObject()->AddComponent<UiImage>();
      image->sprite = frame;
      image->imageType = ImageType::Sliced;
      b->gameObject()->AddComponent<Button>();
      Label(b, "¡Botón " + std::to_string(i) + "!", 26)->gameObject()->AddComponent<Outline>();
    }
    RectTransform* view =
        Rect("Scroll", panel->transform(), {.1f, .55f}, {.9f, .75f}, {0, 0}, {0, 0});
    view->gameObject()->AddComponent<UiImage>()->color = Color(1, 1, 1, 0.1f);
    view->gameObject()->AddComponent<RectMask>();
    RectTransform* content = Rect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    content->SetPivot({.5f, 1});
    content->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 6;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    view->gameObject()->AddComponent<ScrollView>()->content = content;
    for (int i = 0; i < 20; ++i) {
      RectTransform* row = Rect("Row", content, {0, 0}, {0, 0}, {0, 0}, {100, 40});
      row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
      row->gameObject()->AddComponent<UiImage>()->color = Color(0.2f, 0.3f, 0.5f, 1);
      Label(row, "<b>Área " + std::to_string(i) + "</b> <color=#FFD54A>BEST 12</color>", 22);
    }
  }
};

void Run(benchmark::State& state, RenderBackend& backend, bool changeScore,
         SdlRenderBackend* sync) {
  auto scene = std::make_unique<UiScene>();
  InstallRenderSystem(scene->engine, backend);
  for (int i = 0; i < 3; ++i) scene->engine.Frame(1.0 / 60);
  int n = 0;
  long frames = 0;
  test::allocationCount = 0;
  for (auto _ : state) {
    if (changeScore) scene->score->text = std::to_string(++n);
    test::countingAllocations = true;
    scene->engine.Frame(1.0 / 60);
    test::countingAllocations = false;
    if (sync) sync->Sync();
    ++frames;
  }
  // The score's own string is made outside the count: what the frame allocates to show it.
  state.counters["allocs/frame"] =
      static_cast<double>(test::allocationCount) / static_cast<double>(std::max(1L, frames));
  state.counters["drawCalls"] =
      static_cast<double>(InstallUi(scene->engine).renderer().stats().drawCalls);
  state.counters["frameCalls"] =
      static_cast<double>(RenderSystem::Of(scene->engine)->stats().drawCalls);
  state.counters["graphics"] =
      static_cast<double>(InstallUi(scene->engine).renderer().stats().graphics);
  scene.reset();
}

void BM_UiSteadyNull(benchmark::State& state) {
  NullRenderBackend backend(540, 960);
  backend.SetTexturePages(true);  // as the GL backend
  Run(state, backend, false, nullptr);
}
BENCHMARK(BM_UiSteadyNull)->Unit(benchmark::kMicrosecond);

void BM_UiScoreChangeNull(benchmark::State& state) {
  NullRenderBackend backend(540, 960);
  backend.SetTexturePages(true);
  Run(state, backend, true, nullptr);
}
BENCHMARK(BM_UiScoreChangeNull)->Unit(benchmark::kMicrosecond);

void GlRun(benchmark::State& state, bool changeScore) {
  auto backend = SdlRenderBackend::Create({.headless = true, .width = 540, .height = 960});
  if (!backend) {
    state.SkipWithError("no headless renderer");
    return;
  }
  Run(state, *backend, changeScore, backend.get());
}

void BM_UiSteadyGl(benchmark::State& state) { GlRun(state, false); }
BENCHMARK(BM_UiSteadyGl)->Unit(benchmark::kMicrosecond);

void BM_UiScoreChangeGl(benchmark::State& state) { GlRun(state, true); }
BENCHMARK(BM_UiScoreChangeGl)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the game's menus

namespace fs = std::filesystem;

// A copy of the game's content with `count` planets, made once per process and removed at exit.
struct TempContent {
  fs::path dir;
  ~TempContent() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& ManyAreasContent(int count) {
  static const TempContent made{[count] {
    fs::path d = fs::temp_directory_path() / ("orv-bench-areas-" + std::to_string(::getpid()));
    test::WriteManyAreasContent(d, count);
    return d;
  }()};
  return made.dir;
}

struct GameMenu {
  PrefStore store;  // in memory
  Engine engine;

  GameMenu(RenderBackend& backend, const fs::path& content, bool openMap) {
    Log::SetQuiet(true);
    PlayerPrefs::SetStore(&store);
    Resources::SetContentRoot(content);
    Areas::ResetForTests();
    InstallRenderSystem(engine, backend);
    engine.AddScene("Game", SceneFromFile("Scenes/Game"));
    engine.LoadSceneNow(0);
    Frames(3);  // built and laid out
    if (openMap)
      if (auto* selector = FindObjectOfType<AreaSelectorUI>()) selector->OpenPanel();
    Frames(60);  // cards rasterised, old ones gone, everything settled
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
};

// range(0): 0 the start panel, 7 the map with the game's planets, 30 the map with thirty.
// range(1): 1 through the headless GL renderer.
void BM_GameMenu(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  NullRenderBackend nullBackend(540, 960);
  nullBackend.SetTexturePages(true);
  std::unique_ptr<SdlRenderBackend> gl;
  if (state.range(1)) {
    gl = SdlRenderBackend::Create({.headless = true, .width = 540, .height = 960});
    if (!gl) {
      state.SkipWithError("no headless renderer");
      return;
    }
  }
  RenderBackend& backend = gl ? static_cast<RenderBackend&>(*gl) : nullBackend;
  {
    GameMenu menu(backend, map == 30 ? ManyAreasContent(30) : fs::path(ORVANTA_CONTENT_DIR),
                  map > 0);
    test::allocationCount = 0;
    long frames = 0;
    for (auto _ : state) {
      test::countingAllocations = true;
      menu.engine.Frame(1.0 / 60);
      if (gl) gl->Sync();
      test::countingAllocations = false;
      ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(test::allocationCount) / static_cast<double>(frames);
    state.counters["graphics"] =
        static_cast<double>(InstallUi(menu.engine).renderer().stats().graphics);
    state.counters["frameCalls"] =
        static_cast<double>(RenderSystem::Of(menu.engine)->stats().drawCalls);
    state.counters["cards"] =
        static_cast<double>(map ? FindObjectOfType<AreaSelectorUI>()->cards.size() : 0);
  }
  Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
  Areas::ResetForTests();
}
BENCHMARK(BM_GameMenu)
    ->ArgNames({"map", "gl"})
    ->Args({0, 0})
    ->Args({7, 0})
    ->Args({30, 0})
    ->Args({0, 1})
    ->Args({7, 1})
    ->Args({30, 1})
    ->Unit(benchmark::kMicrosecond);

// One opening of the star map: the old cards go, the new ones are built and the first frame
// lays them out and rasterises their labels. range(0): 7 the game's planets, 30 thirty.
void BM_OpenMap(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  NullRenderBackend backend(540, 960);
  backend.SetTexturePages(true);
  {
    GameMenu menu(backend, count == 30 ? ManyAreasContent(30) : fs::path(ORVANTA_CONTENT_DIR),
                  false);
    auto* selector = FindObjectOfType<AreaSelectorUI>();
    if (!selector) {
      state.SkipWithError("no star map");
      return;
    }
    for (auto _ : state) {
      selector->OpenPanel();
      menu.engine.Frame(1.0 / 60);
    }
  }
  Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
  Areas::ResetForTests();
}
BENCHMARK(BM_OpenMap)->ArgName("planets")->Arg(7)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv
