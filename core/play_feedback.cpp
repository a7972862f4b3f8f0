#include "core/play_feedback.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "areas/area_theme.h"
#include "core/circle.h"
#include "core/floating_label.h"
#include "core/play_tips.h"
#include "core/score_manager.h"
#include "core/slot_ghosts.h"
#include "effects/fx_math.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "sound/sfx.h"

namespace orv {

namespace {

const Color RefusedRed{1.0f, 0.42f, 0.42f, 1.0f};
const Color PopupGold{1.0f, 0.84f, 0.29f, 1.0f};
const Color ComboPink{1.0f, 0.45f, 0.78f, 1.0f};

// The canvas point at the centre of a UI rect, through the canvas's own corners, so it holds
// whatever units the UI draws in.
glm::vec2 CanvasPointOfRect(const Canvas& canvas, const RectTransform& rect) {
  const RectTransform* root = canvas.rectTransform();
  if (!root) return {0, 0};
  const auto c = root->GetWorldCorners();
  const auto r = rect.GetWorldCorners();
  const glm::vec2 bl(c[0]), tr(c[2]);
  const glm::vec2 mid = (glm::vec2(r[0]) + glm::vec2(r[2])) * 0.5f;
  // The lower limit prevents a division by zero on a collapsed canvas. The result is a fraction of
  // the canvas times its size: a quarter of the way across a width of 1080 gives x = 270.
  const glm::vec2 span = glm::max(tr - bl, glm::vec2(1e-4f));
  return (mid - bl) / span * canvas.size();
}

}  // namespace

void PlayFeedback::Reflect(FieldList& f) { f.Add("tokenText", tokenText); }

// Set before any component's Start, so calls made from there already find it.
void PlayFeedback::Awake() { instance = this; }

void PlayFeedback::Start() {
  scores_ = FindObjectOfType<ScoreManager>();
  // Begins at the present score, so points that already stand are not announced as a gain.
  lastScore_ = scores_ ? scores_->score : 0;
}

// Score changes of a frame are gathered into one "+N" at the first place that scored.
void PlayFeedback::LateUpdate() {
  ScoreManager* sm = scores_.Get();
  if (!sm) return;
  // A score that drops, as on a reset, gives a negative gain: no label appears, and counting goes
  // on from the lower value.
  const int gained = sm->score - lastScore_;
  lastScore_ = sm->score;
  if (gained > 0 && haveOrigin_) StartRoutine(Popup(gained, origin_));
  // Cleared even when nothing was gained, so an old place cannot be used for a later frame's
  // points.
  haveOrigin_ = false;
}

void PlayFeedback::Refused(Circle& circle, int slot, int count) {
  PlayTips::TapRefused();
  if (PlayFeedback* fx = Instance()) fx->StartRoutine(fx->Shake(&circle, slot, count));
}

std::string PlayFeedback::ComboText(int circles) {
  return "¡COMBO ×" + std::to_string(circles) + "!";
}

void PlayFeedback::Cleared(int circles, glm::vec3 world) {
  if (circles < 2) return;
  // A step up for every circle past two: the bigger the combo, the higher it rings.
  Sfx::Play(Sfx::Combo, 1.0f, 1.0f + 0.12f * static_cast<float>(circles - 2));
  if (PlayFeedback* fx = Instance()) fx->StartRoutine(fx->ComboPop(circles, world));
}

void PlayFeedback::ScoreFrom(glm::vec3 world) {
  PlayFeedback* fx = Instance();
  // The first place of the frame wins; later ones are ignored until LateUpdate clears the flag.
  if (!fx || fx->haveOrigin_) return;
  fx->haveOrigin_ = true;
  fx->origin_ = world;
}

void PlayFeedback::TokenFrom(glm::vec3 world) {
  if (PlayFeedback* fx = Instance()) fx->StartRoutine(fx->FlyToken(world));
}

// The circle shakes sideways around its home, hard enough to see at arm's length, while a red
// ghost of the piece flashes on the slots it needed and the slices in the way flash red with it.
// Real time, so even a paused board answers.
Routine PlayFeedback::Shake(Ref<Circle> circle, int slot, int count) {
  if (!circle) co_return;
  SlotGhosts ghosts(*circle, slot, count);
  const glm::vec3 home = circle->startPosition;
  float time = 0;
  while (time < ShakeTime) {
    Circle* c = circle.Get();
    if (!c) break;
    const float k = time / ShakeTime;
    const float fade = 1 - k * k;
    // Four swings, the first the widest.
    const float swing = std::sin(k * 3.14159265f * 8) * ShakeAmplitude * fade;
    c->transform()->SetPosition(home + glm::vec3(swing, 0, 0));
    ghosts.Follow();
    // Two quick flashes: full red at once, again at half time, gone by the end.
    const float flash = std::abs(std::cos(k * 3.14159265f * 2)) * fade;
    ghosts.Tint(Color(1.0f, 0.16f, 0.16f, 0.85f * flash), Color(1.0f, 0.16f, 0.16f, 0.6f * flash));
    ghosts.FlashInTheWay(RefusedRed, flash);
    co_await NextFrame();
    time += Time::unscaledDeltaTime();
  }
  ghosts.Clear();
  if (Circle* c = circle.Get()) c->transform()->SetPosition(home);
}

// "¡COMBO ×N!" bursts in over the cleared circle, a little larger for every circle, holds and
// floats up as it fades.
Routine PlayFeedback::ComboPop(int circles, glm::vec3 world) {
  Canvas* canvas = AreaTheme::GameCanvas();
  if (!canvas) co_return;
  // On the circle just emptied, under the "+N" that rises above it.
  const glm::vec2 at = CanvasPointOf(*canvas, world - glm::vec3(0, 0.2f, 0));
  Text* label = CreateFloatingLabel(*canvas, "Combo", ComboText(circles), 40 + 6 * (circles - 2),
                                    ComboPink, at);
  Ref<GameObject> go = label->gameObject();
  float time = 0;
  while (time < ComboTime) {
    GameObject* g = go.Get();
    if (!g) co_return;
    if (Time::timeScale() == 0) break;  // as the "+N": nothing hangs over the pause panel
    const float k = time / ComboTime;
    // Overshoots to 1.25 in the first 0.15 s, settles at 1, then rises and fades.
    const float pop = time < 0.15f  ? 0.4f + 0.85f * SmoothStep(time / 0.15f)
                      : time < 0.3f ? 1.25f - 0.25f * SmoothStep((time - 0.15f) / 0.15f)
                                    : 1.0f;
    g->transform()->SetLocalScale(glm::vec3(pop, pop, 1));
    if (auto* rt = RectTransform::Of(g->transform()))
      rt->SetAnchoredPosition(at + glm::vec2(0, 50.0f * SmoothStep((k - 0.5f) / 0.5f)));
    if (auto* text = g->GetComponent<Text>()) text->color.a = 1 - SmoothStep((k - 0.65f) / 0.35f);
    co_await NextFrame();
    time += Time::deltaTime();
  }
  if (GameObject* g = go.Get()) Destroy(g);
}

// "+N" rises a little and fades out over the board.
Routine PlayFeedback::Popup(int points, glm::vec3 world) {
  Canvas* canvas = AreaTheme::GameCanvas();
  if (!canvas) co_return;
  const glm::vec2 at = CanvasPointOf(*canvas, world + glm::vec3(0, 0.45f, 0));
  Text* label = CreateFloatingLabel(*canvas, "ScorePopup", "+" + std::to_string(points),
                                    points >= 10 ? 40 : 32, PopupGold, at);
  Ref<GameObject> go = label->gameObject();
  float time = 0;
  while (time < PopupTime) {
    GameObject* g = go.Get();
    if (!g) co_return;
    // A stopped clock (the pause panel) would leave it frozen over the dimmed screen.
    if (Time::timeScale() == 0) break;
    const float k = time / PopupTime;
    auto* rt = RectTransform::Of(g->transform());
    if (rt) rt->SetAnchoredPosition(at + glm::vec2(0, 60.0f * SmoothStep(k)));
    const float pop = time < 0.12f ? 0.6f + 0.5f * (time / 0.12f) : 1.1f - 0.1f * SmoothStep(k);
    g->transform()->SetLocalScale(glm::vec3(pop, pop, 1));
    if (auto* text = g->GetComponent<Text>()) text->color.a = 1 - SmoothStep((k - 0.55f) / 0.45f);
    co_await NextFrame();
    time += Time::deltaTime();
  }
  if (GameObject* g = go.Get()) Destroy(g);
}

// A coin leaves the cleared circle and arcs to the token counter, shrinking as it lands.
Routine PlayFeedback::FlyToken(glm::vec3 world) {
  Canvas* canvas = AreaTheme::GameCanvas();
  Text* label = tokenText.Get();
  if (!canvas || !label) co_return;
  auto* target = RectTransform::Of(label->transform()->parent());
  if (!target) co_return;
  const glm::vec2 from = CanvasPointOf(*canvas, world);
  UiImage* image =
      MakeImage("FlyingToken", canvas->transform(),
                {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .position = from, .size = {46, 46}},
                {.sprite = Resources::Load<Sprite>("UI/Token"),
                 .preserveAspect = true,
                 .raycastTarget = false});
  RectTransform* rt = image->rectTransform();
  Ref<GameObject> coin = image->gameObject();
  float time = 0;
  while (time < FlightTime) {
    if (!coin) co_return;
    if (Time::timeScale() == 0) break;  // as the "+N": nothing hangs over the pause panel
    const float k = SmoothStep(time / FlightTime);
    // The counter's place is read each frame: a resized window moves it.
    const glm::vec2 to =
        CanvasPointOfRect(*canvas, *target) - glm::vec2(target->size().x * 0.5f - 28, 0);
    const glm::vec2 p = glm::mix(from, to, k) + glm::vec2(0, 90.0f * std::sin(k * 3.14159265f));
    rt->SetAnchoredPosition(p);
    const float s = 1.0f - 0.35f * k;
    rt->SetLocalScale(glm::vec3(s, s, 1));
    co_await NextFrame();
    time += Time::deltaTime();
  }
  if (coin) Destroy(coin.Get());
}

}  // namespace orv
