// SpaceFX warp: the 2.1 s full-screen transition between areas. Its keyframes and the pose of
// every element at progress u = t / 2.1 are data (effects/warp_pose.h): streaks shoot out of the
// centre, a glowing core swells and fades, the camera zooms in and back, the old background grows
// and fades, the target's icon rushes past, a white flash peaks at u = 0.5 where the caller swaps
// the look, and the target's background settles in. The finish restores the camera size exactly,
// returns every pooled sprite and starts the banner.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "areas/area_data.h"
#include "core/panel_presenter.h"
#include "effects/fx_math.h"
#include "effects/space_fx.h"
#include "effects/warp_pose.h"
#include "engine/assets/picture_prefetch.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "sound/sfx.h"

namespace orv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr std::size_t StreakCapacity = 512;  // live streaks at the fastest spawn rate, with room
constexpr int IncomingBackgroundOrder = -21;
constexpr int CoreOrder = -11;

// The pictures a warp to `area` draws that may be large: its planet and the incoming background.
std::array<const Sprite*, 2> WarpPictures(const AreaData& area) {
  return {area.WarpPlanet().Get(), area.background.Get()};
}

// A warp sprite at alpha 0 draws nothing: its object sleeps, so the frame neither collects nor
// sorts it, until the pose makes it visible again.
void ShowWhenVisible(SpriteRenderer& sr, float alpha) {
  const bool visible = alpha > 0;
  GameObject* go = sr.gameObject();
  if (go->activeSelf() != visible) go->SetActive(visible);
}

}  // namespace

void SpaceFX::PrepareWarp(const AreaData& target) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  RenderSystem* render = RenderSystem::Of(*engine);
  std::vector<std::filesystem::path> files;
  for (const Sprite* sprite : WarpPictures(target)) {
    TextureId held = NoTexture;
    if (!sprite || (render && render->backend().FindTexture(sprite->textureKey(), held))) continue;
    const Sprite& page = sprite->texturePage();
    if (!page.pixelsLoaded() && !page.source().empty()) files.push_back(page.source());
  }
  if (files.empty()) return;
  // Decoded on a worker while the explosion plays; the warp's first draw of each takes its
  // pixels (waiting for the worker if it has not finished), uploads them and lets them go.
  std::shared_ptr<PicturePrefetch>& ahead = Resources::Of(*engine).prefetch;
  if (ahead) {
    for (const auto& file : files) ahead->Add(file);
  } else {
    ahead = std::make_shared<PicturePrefetch>([files] { return files; }, 1);
  }
}

void SpaceFX::UnprepareWarp(const AreaData& target) {
  (void)target;
  // What was decoded ahead and not drawn goes with the workers.
  if (Engine* engine = Engine::Current()) Resources::Of(*engine).prefetch.reset();
}

void SpaceFX::Warp(std::shared_ptr<const AreaData> target, std::function<void()> onSwap,
                   std::function<void()> onFinished) {
  if (!target) return;
  StartRoutine(WarpRoutine(std::move(target), std::move(onSwap), std::move(onFinished)));
}

glm::vec3 SpaceFX::CoverScale(const Sprite* sprite) const {
  const Camera* camera = cam.Get();
  if (!sprite || !camera) return {1, 1, 1};
  const float h = 2 * camera->orthographicSize;
  const float s = CoverFactor({h * camera->aspect(), h}, sprite->boundsSize());
  return s > 0 ? glm::vec3(s, s, 1) : glm::vec3(1);
}

UiImage* SpaceFX::CreateOverlay(Canvas* canvas) {
  if (!canvas) return nullptr;
  // A tap target while it exists, so no tap reaches the UI beneath.
  return MakeImage("Flash", canvas->transform(), FillParent, {.color = Color(1, 1, 1, 0)});
}

// The flash lies over everything on the canvas. A panel that opens during the warp (a pause when
// the window loses focus) takes the screen from it: the flash turns invisible and lets taps
// through, so the panel stays readable and its buttons work; the warp's clock is stopped then
// anyway. A panel already shown when the warp began stays under the flash.
void SpaceFX::ShowFlash(UiImage& flash, float alpha, bool stepAside) {
  flash.color = Color(1, 1, 1, stepAside ? 0.0f : alpha);
  flash.raycastTarget = !stepAside;
}

Routine SpaceFX::WarpRoutine(std::shared_ptr<const AreaData> target, std::function<void()> onSwap,
                             std::function<void()> onFinished) {
  const WarpKeyframes& k = WarpKeys;
  const AreaData& area = *target;
  Warping = true;
  Ref<Canvas> canvas = overlayCanvas;
  Ref<UiImage> flash = CreateOverlay(canvas.Get());
  const bool panelAtStart = PanelPresenter::AnyPanelShown();
  const float baseSize = cam ? cam->orthographicSize : 5.0f;
  const Color accent = area.accentColor;
  const glm::vec3 center{cameraHome.x, cameraHome.y, 0};

  if (Sfx::Clip(Sfx::Warp))
    Sfx::Play(Sfx::Warp, 1, 1);
  else
    PlaySound(WhooshClip(), k.whooshVolume);
  Shake(k.startShake);
  Burst(center, accent, k.startSparks, k.startPower);

  GameObject* bgObject = GameObject::Find("Bg");
  Ref<SpriteRenderer> oldBg = bgObject ? bgObject->GetComponent<SpriteRenderer>() : nullptr;
  // The view is all motion from here: the layer of the still world is freed at once, not after
  // it has gone unused a while, so it is not held beside the pictures the warp brings.
  Engine* engine = Engine::Current();
  RenderSystem* render = engine ? RenderSystem::Of(*engine) : nullptr;
  if (render) render->DropLayer();
  const std::shared_ptr<Sprite> leftBehind = oldBg ? oldBg->sprite.Shared() : nullptr;
  const glm::vec3 oldScale = oldBg ? oldBg->transform()->localScale() : glm::vec3(1);
  const bool oldShown = oldBg && oldBg->enabled();
  SpriteRenderer* newBg = Get(area.background, IncomingBackgroundOrder);
  newBg->transform()->SetPosition(oldBg ? oldBg->transform()->position() : center);
  newBg->color = SetAlpha(area.backgroundTint, 0);
  const glm::vec3 newScale = CoverScale(area.background.Get());
  SpriteRenderer* planet = Get(area.WarpPlanet() ? area.WarpPlanet() : glow, FlybyOrder);
  planet->transform()->SetPosition(center);
  planet->color = Color(1, 1, 1, 0);
  const float planetWidth = planet->sprite ? planet->sprite->boundsSize().x : 0.0f;
  SpriteRenderer* core = Get(glow, CoreOrder);
  core->transform()->SetPosition(center);
  core->color = SetAlpha(accent, 0);

  std::vector<StreakRecord> streaks;
  streaks.reserve(StreakCapacity);
  bool swapped = false;
  float t = 0;
  float nextStreak = 0;

  for (;;) {
    const float dt = Time::deltaTime();
    const WarpPose pose = WarpPoseAt(t / WarpDuration, baseSize);

    // At most one group per streak interval of warp time.
    if (pose.spawnStreaks && t >= nextStreak) {
      nextStreak = t + k.streakInterval;
      for (int i = 0; i < k.streaksPerGroup; ++i) {
        SpriteRenderer* sr = Get(streak, StreakOrder);
        // Draw order per streak: angle, colour fraction, distance, speed.
        const float a = Random::Range(0.0f, 360.0f);
        const float rad = a * Pi / 180.0f;
        sr->transform()->SetRotation(a);
        sr->color = TowardsWhite(accent, Random::Range(0.0f, 1.0f) * k.streakWhiten);
        const float distance = Random::Range(k.streakNear, k.streakFar);
        const float speed = Random::Range(k.streakSlow, k.streakFast);
        streaks.push_back(StreakRecord{sr, {std::cos(rad), std::sin(rad), 0}, distance, speed});
      }
    }
    // From the end, so removing one does not disturb the walk.
    for (std::size_t i = streaks.size(); i-- > 0;) {
      StreakRecord& s = streaks[i];
      s.distance += (k.streakAcceleration * s.distance + 1) * s.speed * dt;
      s.sr->transform()->SetPosition(center + s.dir * s.distance);
      s.sr->transform()->SetLocalScale({k.streakLength * s.distance + k.streakLengthBase,
                                        k.streakWidth * s.distance + k.streakWidthBase, 1});
      if (s.distance > k.streakGone * baseSize) {
        Release(s.sr);
        streaks.erase(streaks.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }

    core->transform()->SetLocalScale(glm::vec3(pose.coreScale));
    core->color = SetAlpha(accent, pose.coreAlpha);
    ShowWhenVisible(*core, pose.coreAlpha);
    if (Camera* camera = cam.Get()) camera->orthographicSize = pose.cameraSize;
    if (SpriteRenderer* bg = oldBg.Get()) {
      bg->transform()->SetLocalScale(oldScale * pose.oldGrowth);
      bg->color.a = pose.oldAlpha;
    }
    newBg->transform()->SetLocalScale(newScale * pose.newGrowth);
    newBg->color.a = pose.newAlpha;
    ShowWhenVisible(*newBg, pose.newAlpha);
    planet->transform()->SetLocalScale(glm::vec3(pose.planetSize / std::max(planetWidth, 0.01f)));
    planet->transform()->Rotate(k.planetSpin * dt);
    planet->color = Color(1, 1, 1, pose.planetAlpha);
    ShowWhenVisible(*planet, pose.planetAlpha);
    if (UiImage* f = flash.Get())
      ShowFlash(*f, pose.flashAlpha, !panelAtStart && PanelPresenter::AnyPanelShown());

    if (pose.swapDue && !swapped) {
      swapped = true;
      if (onSwap) onSwap();
      if (SpriteRenderer* bg = oldBg.Get()) bg->color.a = 0;
      // The old planet's background is not drawn again: its texture goes now, not a few
      // seconds after its last use.
      if (render && leftBehind && oldBg && oldBg->sprite.Get() != leftBehind.get())
        render->backend().ReleaseTexture(leftBehind->textureKey());
      Shake(k.swapShake);
    }
    // From the swap on the old background fades out (off once it is at alpha 0, grown 2.6×)
    // until the finish restores it.
    if (SpriteRenderer* bg = oldBg.Get(); bg && swapped && bg->enabled() != (bg->color.a > 0))
      bg->SetEnabled(bg->color.a > 0);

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
    bg->SetEnabled(oldShown);
  }
  Release(newBg);
  // The target's planet is shown only by the warp.
  if (render && area.WarpPlanet() && planet->sprite.Get() == area.WarpPlanet().Get())
    render->backend().ReleaseTexture(area.WarpPlanet()->textureKey());
  Release(planet);
  Release(core);
  if (UiImage* f = flash.Get()) Destroy(f->gameObject());
  UnprepareWarp(area);
  Warping = false;
  StartRoutine(Banner(canvas, target));
  if (onFinished) onFinished();
}

}  // namespace orv
