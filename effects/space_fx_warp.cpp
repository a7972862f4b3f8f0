// SpaceFX warp: the 2.1 s full-screen transition between areas. Progress u = t / 2.1 drives every
// element from one per-frame step: streaks shoot out of the centre, a glowing core swells and
// fades, the camera zooms in and back, the old background grows and fades, the target's icon
// rushes past, a white flash peaks at u = 0.5 where the caller swaps the look, and the target's
// background settles in. The finish restores the camera size exactly, returns every pooled
// sprite and starts the banner.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "areas/area_data.h"
#include "effects/space_fx.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "sound/sfx.h"

namespace orv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float StreakSpawnInterval = 0.012f;  // seconds of warp time between groups of three
constexpr std::size_t StreakCapacity = 512;    // live streaks at the fastest spawn rate, with room

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float x) {
  x = Clamp01(x);
  return 3 * x * x - 2 * x * x * x;
}
Color TowardsWhite(Color c, float fraction) { return c + (Color(1) - c) * fraction; }

}  // namespace

void SpaceFX::Warp(std::shared_ptr<const AreaData> target, std::function<void()> onSwap,
                   std::function<void()> onFinished) {
  if (!target) return;
  StartRoutine(WarpRoutine(std::move(target), std::move(onSwap), std::move(onFinished)));
}

glm::vec3 SpaceFX::CoverScale(const Sprite* sprite) const {
  const Camera* camera = cam.Get();
  if (!sprite || !camera) return {1, 1, 1};
  const float h = 2 * camera->orthographicSize;
  const float w = h * camera->aspect();
  const glm::vec2 size = sprite->boundsSize();
  if (size.x <= 0 || size.y <= 0) return {1, 1, 1};
  const float s = 1.02f * std::max(w / size.x, h / size.y);
  return {s, s, 1};
}

UiImage* SpaceFX::CreateOverlay(Canvas* canvas) {
  if (!canvas) return nullptr;
  // A tap target while it exists, so no tap reaches the UI beneath.
  return MakeImage("Flash", canvas->transform(), FillParent, {.color = Color(1, 1, 1, 0)});
}

Routine SpaceFX::WarpRoutine(std::shared_ptr<const AreaData> target, std::function<void()> onSwap,
                             std::function<void()> onFinished) {
  const AreaData& area = *target;
  Warping = true;
  Ref<Canvas> canvas = overlayCanvas;
  Ref<UiImage> flash = CreateOverlay(canvas.Get());
  const float baseSize = cam ? cam->orthographicSize : 5.0f;
  const Color accent = area.accentColor;
  const glm::vec3 center{cameraHome.x, cameraHome.y, 0};

  if (Sfx::Clip(Sfx::Warp))
    Sfx::Play(Sfx::Warp, 1, 1);
  else
    PlaySound(whoosh, 0.9f);
  Shake(0.35f);
  Burst(center, accent, 60, 1.6f);

  GameObject* bgObject = GameObject::Find("Bg");
  Ref<SpriteRenderer> oldBg = bgObject ? bgObject->GetComponent<SpriteRenderer>() : nullptr;
  const glm::vec3 oldScale = oldBg ? oldBg->transform()->localScale() : glm::vec3(1);
  SpriteRenderer* newBg = Get(area.background, -21);
  newBg->transform()->SetPosition(oldBg ? oldBg->transform()->position() : center);
  newBg->color = SetAlpha(area.backgroundTint, 0);
  const glm::vec3 newScale = CoverScale(area.background.Get());
  SpriteRenderer* planet = Get(area.icon ? area.icon : glow, FlybyOrder);
  planet->transform()->SetPosition(center);
  planet->color = Color(1, 1, 1, 0);
  const float planetWidth = planet->sprite ? planet->sprite->boundsSize().x : 0.0f;
  SpriteRenderer* core = Get(glow, -11);
  core->transform()->SetPosition(center);
  core->color = SetAlpha(accent, 0);

  std::vector<StreakRecord> streaks;
  streaks.reserve(StreakCapacity);
  bool swapped = false;
  float t = 0;
  float nextStreak = 0;

  for (;;) {
    const float dt = Time::deltaTime();
    const float u = t / WarpDuration;

    // Streaks: three per group, at most one group per 12 ms of warp time.
    if (u < 0.75f && t >= nextStreak) {
      nextStreak = t + StreakSpawnInterval;
      for (int i = 0; i < 3; ++i) {
        SpriteRenderer* sr = Get(streak, StreakOrder);
        // Draw order per streak: angle, colour fraction, distance, speed.
        const float a = Random::Range(0.0f, 360.0f);
        const float rad = a * Pi / 180.0f;
        sr->transform()->SetRotation(a);
        sr->color = TowardsWhite(accent, Random::Range(0.0f, 1.0f) * 0.7f);
        const float distance = Random::Range(0.3f, 1.5f);
        const float speed = Random::Range(6.0f, 14.0f);
        streaks.push_back(StreakRecord{sr, {std::cos(rad), std::sin(rad), 0}, distance, speed});
      }
    }
    // From the end, so removing one does not disturb the walk.
    for (std::size_t i = streaks.size(); i-- > 0;) {
      StreakRecord& s = streaks[i];
      s.distance += (0.9f * s.distance + 1) * s.speed * dt;
      s.sr->transform()->SetPosition(center + s.dir * s.distance);
      s.sr->transform()->SetLocalScale({1.2f * s.distance + 0.8f, 0.25f * s.distance + 1.1f, 1});
      if (s.distance > 2.4f * baseSize) {
        Release(s.sr);
        streaks.erase(streaks.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }

    const float k = std::sin(Clamp01(u / 0.8f) * Pi);
    core->transform()->SetLocalScale(glm::vec3(1 + (2.2f * baseSize - 1) * k));
    core->color = SetAlpha(accent, 0.75f * k);

    if (Camera* camera = cam.Get()) {
      camera->orthographicSize = u < 0.55f
                                     ? baseSize * (1 - 0.18f * Smooth(u / 0.55f))
                                     : baseSize * (0.82f + 0.18f * Smooth((u - 0.55f) / 0.45f));
    }

    if (SpriteRenderer* bg = oldBg.Get()) {
      const float l = Clamp01((u - 0.1f) * 2);
      bg->transform()->SetLocalScale(oldScale * (1 + 1.6f * l * l));
      bg->color.a = 1 - l;
    }

    const float o = Clamp01((u - 0.3f) * 2);
    newBg->transform()->SetLocalScale(newScale * (1.35f - 0.35f * (1 - (1 - o) * (1 - o))));
    newBg->color.a = o;

    const float b = Clamp01((u - 0.12f) * 2);
    const float size = 0.15f + (3.4f * baseSize - 0.15f) * b * b * b;
    planet->transform()->SetLocalScale(glm::vec3(size / std::max(planetWidth, 0.01f)));
    planet->transform()->Rotate(40 * dt);
    planet->color = Color(1, 1, 1, Clamp01(5 * (b < 0.8f ? b : 1 - b)));

    if (UiImage* f = flash.Get())
      f->color = Color(1, 1, 1, 0.9f * Clamp01(1 - std::abs(u - 0.5f) / 0.12f));

    if (u >= 0.5f && !swapped) {
      swapped = true;
      if (onSwap) onSwap();
      if (SpriteRenderer* bg = oldBg.Get()) bg->color.a = 0;
      Shake(0.25f);
    }

    co_await NextFrame();
    t += Time::deltaTime();
    if (t >= WarpDuration) break;
  }

  for (StreakRecord& s : streaks) Release(s.sr);
  streaks.clear();
  if (Camera* camera = cam.Get()) camera->orthographicSize = baseSize;
  if (SpriteRenderer* bg = oldBg.Get()) {
    // An area without a picture keeps the current one, as applying its look does; the picture
    // then covers the view as the background fitting would make it.
    if (area.background) bg->sprite = area.background;
    bg->transform()->SetLocalScale(area.background ? newScale : CoverScale(bg->sprite.Get()));
    bg->color = area.backgroundTint;
  }
  Release(newBg);
  Release(planet);
  Release(core);
  if (UiImage* f = flash.Get()) Destroy(f->gameObject());
  Warping = false;
  StartRoutine(Banner(canvas, target));
  if (onFinished) onFinished();
}

}  // namespace orv
