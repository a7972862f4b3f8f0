// SpaceFX banner: announces the area a warp reached, on the game canvas. It pops in with an
// overshoot (0.35 s), stays, fades out from 1.8 s and removes itself at 2.4 s of scaled time.
// It never takes taps.
#include <string>

#include "areas/area_data.h"
#include "areas/upper_invariant.h"
#include "effects/space_fx.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "sound/sfx.h"

namespace orv {

namespace {

constexpr float PopIn = 0.35f;    // seconds of the overshooting scale-in
constexpr float FadeFrom = 1.8f;  // seconds; the fade lasts until the end

void ApplyBannerLook(RectTransform* root, CanvasGroup* group, float t) {
  const float scale = t < PopIn ? 0.3f + 0.7f * SpaceFX::EaseOutBack(t / PopIn) : 1.0f;
  root->SetLocalScale(glm::vec3(scale));
  group->alpha = t < FadeFrom ? 1.0f : 1.0f - (t - FadeFrom) / (SpaceFX::BannerDuration - FadeFrom);
}

}  // namespace

Text* SpaceFX::BannerText(Transform* parent, std::string_view text, float size, glm::vec2 position,
                          Color color) {
  return MakeLabel("Text", parent, {.position = position, .size = {600, 80}},
                   {.text = std::string(text),
                    .fontSize = static_cast<int>(size),
                    .alignment = TextAnchor::MiddleCenter,
                    .color = color});
}

Routine SpaceFX::Banner(Ref<Canvas> canvas, std::shared_ptr<const AreaData> area) {
  if (!canvas || !area) co_return;
  RectTransform* root =
      MakeRect("AreaBanner", canvas->transform(),
               {.anchorMin = {0.5f, 0.62f}, .anchorMax = {0.5f, 0.62f}, .size = {500, 160}});
  GameObject* go = root->gameObject();
  Ref<GameObject> banner = go;
  auto* group = go->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;

  BannerText(root, "¡NUEVA ÁREA!", 26, {0, 45}, area->accentColor);
  Text* name =
      BannerText(root, ToUpperInvariant(area->displayName), 64, {0, -10}, Color(1, 1, 1, 1));
  name->bold = true;
  name->outlineWidth = 0.25f;
  name->outlineColor = Color(0, 0, 0, 200.0f / 255.0f);
  if (area->scoreMultiplier > 1)
    BannerText(root, "PUNTOS x" + std::to_string(area->scoreMultiplier), 26, {0, -65},
               Color(0.49f, 0.95f, 1, 1));
  Sfx::Play(Sfx::NewArea, 0.9f);

  float t = 0;
  ApplyBannerLook(root, group, t);
  for (;;) {
    co_await NextFrame();
    // The banner goes with the canvas when the scene does; nothing is left to do then.
    if (!banner) co_return;
    t += Time::deltaTime();
    if (t >= BannerDuration) break;
    ApplyBannerLook(root, group, t);
  }
  Destroy(banner.Get());
}

}  // namespace orv
