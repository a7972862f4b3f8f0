// SpaceFX banner: announces the area a warp reached, on the game canvas. It pops in with an
// overshoot (0.35 s), stays, fades out from 1.8 s and removes itself at 2.4 s of scaled time.
// It never takes taps.
//
// It sits on a soft plate in the band between the board's lowest circles and the bottom of the
// safe area, above the ad banner (on tablets, whose board leaves no such band, over the score
// line at the top instead), shrunk to fit a short band, so it never hides a piece, and it is
// invisible while any panel is shown: paused, it waits hidden with the clock; at a game over it
// runs out unseen.
#include <algorithm>
#include <string>

#include "areas/area_data.h"
#include "areas/upper_invariant.h"
#include "core/floating_label.h"
#include "core/panel_presenter.h"
#include "effects/fx_math.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "sound/sfx.h"

namespace orv {

namespace {

constexpr float PopIn = 0.35f;        // seconds of the overshooting scale-in
constexpr float FadeFrom = 1.8f;      // seconds; the fade lasts until the end
constexpr float PlateHeight = 172;    // canvas units, the plate with a little air
constexpr float AdReserve = 76;       // canvas units kept free at the bottom for an ad banner
constexpr float MinBand = 110;        // canvas units: a shorter band under the board is not used
constexpr float BoardMargin = 0.75f;  // world units below the lowest circle's centre

void ApplyBannerLook(RectTransform* root, CanvasGroup* group, float t, float fit) {
  const float scale = t < PopIn ? 0.3f + 0.7f * EaseOutBack(t / PopIn) : 1.0f;
  root->SetLocalScale(glm::vec3(scale * fit, scale * fit, scale));
  const float alpha =
      t < FadeFrom ? 1.0f : 1.0f - (t - FadeFrom) / (SpaceFX::BannerDuration - FadeFrom);
  group->alpha = PanelPresenter::AnyPanelShown() ? 0.0f : alpha;
}

// The band under the board: its centre as an anchor height of the canvas, and the scale that
// fits the plate into it.
struct BannerPlace {
  float anchorY = 0.62f;
  float fit = 1;
};

BannerPlace PlaceUnderBoard(const Canvas& canvas) {
  BannerPlace place;
  const glm::vec2 size = canvas.size();
  if (size.y <= 0) return place;
  float lowest = 1e9f, highest = -1e9f;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle")) {
    lowest = std::min(lowest, go->transform()->position().y);
    highest = std::max(highest, go->transform()->position().y);
  }
  if (lowest > 1e8f) return place;
  // The preview sits above the board: the band over the board ends under the play display.
  if (GameObject* preview = GameObject::Find("/Board/NextPiece"))
    highest = std::max(highest, preview->transform()->position().y);
  const float k = canvas.scaleFactor() > 0 ? canvas.scaleFactor() : 1.0f;
  const ScreenRect safe = Screen::safeArea();
  const float underTop = CanvasPointOf(canvas, glm::vec3(0, lowest - BoardMargin, 0)).y;
  const float underBottom = safe.y / k + AdReserve;
  const float overBottom = CanvasPointOf(canvas, glm::vec3(0, highest + BoardMargin, 0)).y;
  const float overTop = (safe.y + safe.height) / k;
  float bottom = underBottom, top = underTop;
  // Under the board unless that band is too short (tablets, whose board is larger): then over
  // the play display's score line, which is not a piece, if that band is the taller.
  if (underTop - underBottom < MinBand && overTop - overBottom > underTop - underBottom) {
    bottom = overBottom;
    top = overTop;
  }
  const float band = top - bottom;
  if (band < 40) return place;  // no room anywhere: keep the middle of the screen
  place.anchorY = (bottom + top) * 0.5f / size.y;
  // A short band shrinks the banner, never below legibility.
  place.fit = std::clamp(band / PlateHeight, 0.6f, 1.0f);
  return place;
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
  const BannerPlace place = PlaceUnderBoard(*canvas);
  RectTransform* root = MakeRect(
      "AreaBanner", canvas->transform(),
      {.anchorMin = {0.5f, place.anchorY}, .anchorMax = {0.5f, place.anchorY}, .size = {500, 160}});
  GameObject* go = root->gameObject();
  Ref<GameObject> banner = go;
  auto* group = go->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;

  // The plate first, so the lines draw over it.
  MakeImage("Plate", root, {.size = {480, PlateHeight - 12}},
            {.color = Color(0.04f, 0.06f, 0.15f, 0.62f),
             .sprite = Resources::Load<Sprite>("UI/Rounded"),
             .raycastTarget = false});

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
  ApplyBannerLook(root, group, t, place.fit);
  for (;;) {
    co_await NextFrame();
    // The banner goes with the canvas when the scene does; nothing is left to do then.
    if (!banner) co_return;
    t += Time::deltaTime();
    if (t >= BannerDuration) break;
    ApplyBannerLook(root, group, t, place.fit);
  }
  Destroy(banner.Get());
}

}  // namespace orv
