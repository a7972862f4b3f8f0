/*
 * Gives a game scene the look of the current area and fits it to the screen. A handler run after
 * scene loads creates the host, whose Awake swaps the title, fits the camera and canvas, adds the
 * companion components and applies the area. Update then compares the screen size with the last
 * fitted one and repeats the fit when it differs. FitScreen has to run before FitBackground, which
 * sizes the picture from the camera height that FitScreen sets.
 */
#include "areas/area_theme.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "areas/area_selector_ui.h"
#include "areas/areas.h"
#include "areas/journey.h"
#include "areas/title_text.h"
#include "core/game_manager.h"
#include "effects/fx_math.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "sound/audio_manager.h"

namespace orv {

namespace {

// Searches by object name on each call and caches nothing, so callers must handle null when the
// object or its sprite renderer is missing.
SpriteRenderer* Background() {
  GameObject* bg = GameObject::Find("Bg");
  return bg ? bg->GetComponent<SpriteRenderer>() : nullptr;
}

}  // namespace

// ======================================================================== creation

void AreaTheme::Register() {
  SceneManager::AddSceneLoadedHandler([](int) {
    if (!FindObjectOfType<GameManager>() || FindObjectOfType<AreaTheme>()) return;
    GameObject::Create("AreaTheme")->AddComponent<AreaTheme>();
  });
}

// The order matters: the effect host takes the camera's fitted state as its home, and the
// journey records the run's area before the look of that area is applied.
void AreaTheme::Awake() {
  instance = this;
  ReplaceTitleWithLogo();
  FitScreen();
  gameObject()->AddComponent<SpaceFX>()->overlayCanvas = GameCanvas();
  gameObject()->AddComponent<Journey>();
  Apply(Areas::Current());
  gameObject()->AddComponent<AreaSelectorUI>();
}

Canvas* AreaTheme::GameCanvas() {
  GameManager* gm = FindObjectOfType<GameManager>();
  GameObject* panel = gm ? gm->startPanel.Get() : nullptr;
  if (!panel) return nullptr;
  // The nearest canvas at or above the panel, then the outermost canvas above that one.
  Canvas* root = nullptr;
  for (GameObject* go = panel; go; go = go->parent())
    if (auto* c = go->GetComponent<Canvas>()) root = c;
  return root;
}

// ======================================================================== screen fitting

// A resize during a warp waits for its end: the warp restores the camera size it started with.
void AreaTheme::DescribeState(StateList& state) { state.Add("lastScreenSize", lastScreenSize); }

void AreaTheme::Update() {
  if (Screen::width() == lastScreenSize.x && Screen::height() == lastScreenSize.y) return;
  // lastScreenSize stays untouched here, so the difference is still seen on later frames and the
  // fit runs once the warp is over.
  if (SpaceFX::Warping) return;
  FitScreen();
  FitBackground();
}

// On screens narrower than the design the camera height grows so that the visible width stays the
// same. With an aspect of 0.45 the half-height is 6.35 × 0.5625 / 0.45 = 7.9375, and both cases
// show about 7.14 units across; wider screens keep 6.35.
void AreaTheme::FitScreen() {
  lastScreenSize = {Screen::width(), Screen::height()};
  const float aspect = static_cast<float>(lastScreenSize.x) / static_cast<float>(lastScreenSize.y);
  if (Camera* cam = Camera::main())
    cam->orthographicSize = DesignOrthoSize * std::max(1.0f, DesignAspect / aspect);
  Canvas* canvas = GameCanvas();
  CanvasScaler* scaler = canvas ? canvas->GetComponent<CanvasScaler>() : nullptr;
  if (!scaler) return;
  scaler->uiScaleMode = UiScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = ReferenceResolution;
  // The reference ratio is 520 / 924, about 0.563: a narrower screen scales the canvas by its
  // width, others by their height.
  scaler->matchWidthOrHeight = aspect < ReferenceResolution.x / ReferenceResolution.y ? 0.0f : 1.0f;
}

void AreaTheme::FitBackground() {
  SpriteRenderer* bg = Background();
  Camera* cam = Camera::main();
  if (!bg || !bg->sprite || !cam) return;
  const float h = 2 * cam->orthographicSize;
  // The size comes from the sprite and not from the scaled object, so the factor is absolute and
  // repeated fits do not add up.
  const float factor = CoverFactor({h * cam->aspect(), h}, bg->sprite->boundsSize());
  if (factor <= 0) return;
  Transform* t = bg->transform();
  t->SetLocalScale({factor, factor, 1});
  const glm::vec3 camPos = cam->transform()->position();
  // Centred on the camera in x and y only; z is kept so the picture stays at its depth.
  t->SetPosition({camPos.x, camPos.y, t->position().z});
}

// ======================================================================== the look

void AreaTheme::Apply(const AreaData& area) {
  if (Camera* cam = Camera::main()) cam->backgroundColor = area.cameraColor;
  if (SpriteRenderer* bg = Background()) {
    if (area.background) bg->sprite = area.background;
    bg->color = area.backgroundTint;
  }
  // Must follow the sprite change, because the cover factor depends on the size of the new
  // picture.
  FitBackground();
  for (GameObject* circle : GameObject::FindGameObjectsWithTag("Circle"))
    TintBoardCircle(circle->transform(), area);
  if (GameObject* centre = GameObject::FindWithTag("MainCircle"))
    TintBoardCircle(centre->transform(), area);
  if (AudioManager* audio = FindObjectOfType<AudioManager>()) audio->SetMusic(area.music.Shared());
}

// Colours the circle's own sprite and its direct children, chosen by name prefix; other children
// keep their colour, and deeper levels are not visited.
void AreaTheme::TintBoardCircle(Transform* circle, const AreaData& area) {
  if (auto* sr = circle->GetComponent<SpriteRenderer>()) sr->color = area.circleColor;
  for (int i = 0; i < circle->childCount(); ++i) {
    Transform* child = circle->GetChild(i);
    auto* sr = child->GetComponent<SpriteRenderer>();
    if (!sr) continue;
    const std::string& name = child->gameObject()->name();
    if (name.starts_with("Stroke"))
      sr->color = area.strokeColor;
    else if (name.starts_with("MiddleCircle"))
      sr->color = area.middleCircleColor;
  }
}

// ======================================================================== title logo

void AreaTheme::ReplaceTitleWithLogo() {
  auto logo = Resources::Load<Sprite>(LogoSprite);
  // Without a usable logo the text title stays visible; the width test also protects the division
  // below.
  if (!logo || logo->width() <= 0) return;
  // Labels are collected first and changed afterwards, so the walk over the objects does not meet
  // the logos being created.
  std::vector<Text*> titles;
  Engine::Current()->ForEachObject(
      [&](GameObject* go) {
        for (auto& c : go->components()) {
          auto* label = dynamic_cast<Text*>(c.get());
          if (label && IsTitleText(label->text)) titles.push_back(label);
        }
      },
      true);
  for (Text* label : titles) {
    // Only the label component is switched off: its object stays to carry the logo, and its text
    // can still be found by AreaSelectorUI::FindTitle.
    label->SetEnabled(false);
    // Only the outermost title gets a logo; nested ones are just hidden.
    GameObject* parent = label->gameObject()->parent();
    auto* parentLabel = parent ? parent->GetComponent<Text>() : nullptr;
    if (parentLabel && std::find(titles.begin(), titles.end(), parentLabel) != titles.end())
      continue;

    const RectTransform* labelRect = label->rectTransform();
    // A label 400 wide gives a logo 380 wide, and an 800 × 200 picture then makes it 95 high. A
    // label narrower than 300, or one without a rect, gives 285.
    const float width = std::max(labelRect ? labelRect->rect().width() : 0.0f, 300.0f) * 0.95f;
    const float height =
        width * static_cast<float>(logo->height()) / static_cast<float>(logo->width());
    MakeImage("Logo", label->transform(), {.size = {width, height}},
              {.sprite = logo, .preserveAspect = true, .raycastTarget = false});
  }
}

}  // namespace orv
