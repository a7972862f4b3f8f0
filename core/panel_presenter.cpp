#include "core/panel_presenter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "areas/area_theme.h"
#include "core/circle.h"
#include "core/floating_label.h"
#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/settings_panel.h"
#include "core/slot_ghosts.h"
#include "effects/fx_math.h"
#include "engine/core/engine.h"
#include "engine/core/instantiate.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"

namespace orv {

namespace {

constexpr int EndPanelSlot = 1;
const Color NoRoomRed{1.0f, 0.36f, 0.36f, 1.0f};
constexpr float NoRoomTagHeight = 46;  // canvas units the tag's letters take at scale 1

CanvasGroup* GroupOf(GameObject* panel) {
  auto* g = panel->GetComponent<CanvasGroup>();
  return g ? g : panel->AddComponent<CanvasGroup>();
}

// The panel's content (its safe-area child) scales; the backdrop only fades, so it always
// covers the whole screen.
Transform* ContentOf(GameObject* panel) {
  Transform* t = panel->transform();
  return t->childCount() > 0 ? t->GetChild(0) : nullptr;
}

}  // namespace

bool PanelPresenter::AnyPanelShown() {
  GameManager* gm = FindObjectOfType<GameManager>();
  if (!gm) return false;
  for (const Ref<GameObject>* p :
       {&gm->startPanel, &gm->endPanel, &gm->skinsPanel, &gm->pausedPanel})
    if (GameObject* go = p->Get(); go && go->activeSelf()) return true;
  return false;
}

void PanelPresenter::Start() {
  gm_ = GetComponent<GameManager>();
  if (!gm_) gm_ = FindObjectOfType<GameManager>();
  if (!gm_) return;
  panels_[0].panel = gm_->startPanel;
  panels_[EndPanelSlot].panel = gm_->endPanel;
  panels_[2].panel = gm_->skinsPanel;
  panels_[3].panel = gm_->pausedPanel;
  if (const SettingsPanel* settings = FindObjectOfType<SettingsPanel>())
    panels_[4].panel = settings->panel;
  // A panel shown by the scene itself (the start panel at launch) fades in like any other.
  for (Watched& w : panels_) w.shown = false;
}

void PanelPresenter::LateUpdate() {
  const float dt = Time::unscaledDeltaTime();
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    Watched& w = panels_[i];
    GameObject* go = w.panel.Get();
    const bool shown = go && go->activeSelf();
    if (shown && !w.shown) {
      const bool runEnded = i == EndPanelSlot && gm_ && gm_->gameIsOver;
      Appear(w, runEnded ? NoRoomHold : 0.0f);
      if (runEnded) StartRoutine(NoRoomCue());
    } else if (!shown && w.shown && go) {
      StartRoutine(FadeOut(go));
    }
    w.shown = shown;
    if (shown && !w.settled) Step(w, dt);
  }
}

void PanelPresenter::Appear(Watched& w, float hold) {
  w.t = -hold;
  w.settled = false;
  Step(w, 0);
}

void PanelPresenter::Step(Watched& w, float dt) {
  GameObject* go = w.panel.Get();
  w.t += dt;
  const float k = SmoothStep(w.t / PanelFade);
  CanvasGroup* group = GroupOf(go);
  group->alpha = k;
  // While held behind the cue the panel lets taps through to the board it does not yet cover.
  group->blocksRaycasts = w.t >= 0;
  if (Transform* content = ContentOf(go)) {
    // A slight overshoot, as the game's other pop-ins.
    const float s = StartScale + (1.0f - StartScale) * k + 0.03f * std::sin(k * 3.14159265f);
    content->SetLocalScale(glm::vec3(s, s, 1));
  }
  if (w.t >= PanelFade) {
    group->alpha = 1;
    group->blocksRaycasts = true;
    if (Transform* content = ContentOf(go)) content->SetLocalScale(glm::vec3(1));
    w.settled = true;
  }
}

// A panel is hidden at once; its backdrop lingers as a veil that fades out, so closing reads as
// a fade too (and a panel that replaces it fades in under the veil).
Routine PanelPresenter::FadeOut(Ref<GameObject> panel) {
  Canvas* canvas = AreaTheme::GameCanvas();
  auto* backdrop = panel ? panel->GetComponent<UiImage>() : nullptr;
  if (!canvas || !backdrop) co_return;
  const Color colour = backdrop->color;
  UiImage* veil = MakeImage("PanelVeil", canvas->transform(), FillParent,
                            {.color = colour, .raycastTarget = false});
  Ref<GameObject> go = veil->gameObject();
  for (float t = 0; t < PanelFade; t += Time::unscaledDeltaTime()) {
    if (!go) co_return;
    veil->color.a = colour.a * (1 - SmoothStep(t / PanelFade));
    co_await NextFrame();
  }
  if (go) Destroy(go.Get());
}

// The run's final score, as the play display showed it: a copy of the score label that stays
// while the label itself is off (the end panel shows the score once it is in).
static GameObject* FinalScoreCopy(const GameManager& gm) {
  Text* score = gm.scoreText.Get();
  if (!score) return nullptr;
  Transform* parent = score->transform()->parent();
  GameObject* copy = Instantiate(score->gameObject(), parent);
  copy->SetName("FinalScore");
  if (auto* text = copy->GetComponent<Text>()) {
    text->text = score->text;
    text->SetEnabled(true);
  }
  return copy;
}

// The piece that found no room glows red and shakes; a tag under the centre says why, every
// circle shows the piece's shape on its slots (red where they are taken), and the final score
// stays where the player saw it.
Routine PanelPresenter::NoRoomCue() {
  MainCircle* centre = FindObjectOfType<MainCircle>();
  Ref<GameObject> piece = centre ? centre->tempSlice : Ref<GameObject>();
  Canvas* canvas = AreaTheme::GameCanvas();
  Ref<GameObject> tag;
  Ref<GameObject> finalScore = gm_ ? FinalScoreCopy(*gm_) : nullptr;
  glm::vec3 home{0};
  std::vector<SlotGhosts> needs;
  if (piece) {
    home = piece->transform()->localPosition();
    const int s = MainCircle::SlotIndex(piece->transform());
    const int n = piece->transform()->childCount();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle"))
      if (auto* c = go->GetComponent<Circle>()) needs.emplace_back(*c, s, n);
  }
  float fit = 1;  // the tag's scale, smaller where the band under the board is low (tablets)
  if (canvas && centre) {
    // Under the board, where it covers none of the pieces that show why, and above the banner.
    const BandUnderBoard band = FreeBandUnderBoard(*canvas);
    fit = std::clamp(band.height() / NoRoomTagHeight, 0.55f, 1.0f);
    Text* label = CreateFloatingLabel(*canvas, "NoRoom", "SIN ESPACIO", 40, NoRoomRed,
                                      {band.centreX, band.top - NoRoomTagHeight * fit * 0.5f});
    tag = label->gameObject();
  }
  float t = 0;
  while (t < NoRoomHold + PanelFade) {
    const float glow = 0.5f + 0.5f * std::cos(t * 6.2831853f * 2.2f);
    if (GameObject* p = piece.Get()) {
      // A quick decaying shake in the first half second, on the x axis only: the piece's turn
      // (its slot) stays exactly as it was for a revive.
      const float shake = t < 0.5f ? 0.09f * std::sin(t * 62.0f) * (1 - t / 0.5f) : 0.0f;
      p->transform()->SetLocalPosition(home + glm::vec3(shake, 0, 0));
      for (int i = 0; i < p->childCount(); ++i)
        if (auto* sr = p->child(i)->GetComponent<SpriteRenderer>())
          sr->color = glm::mix(Color(1), NoRoomRed, glow);
    }
    // The ghosts come in with the tag and are gone as the panel eases in.
    const float in = SmoothStep(t / 0.15f), out = 1 - SmoothStep((t - NoRoomHold) / PanelFade);
    const float ghost = in * (1 - SmoothStep((t - NoRoomHold + 0.25f) / 0.25f));
    // The slices that are not in the way step back, so the shape against the slots reads.
    for (SlotGhosts& g : needs) {
      g.Follow();
      g.Tint(Color(1, 1, 1, 0.6f * ghost), Color(1.0f, 0.12f, 0.12f, 0.95f * ghost));
      g.DimOthers(1 - 0.7f * ghost);
    }
    if (GameObject* g = tag.Get()) {
      const float pop = (0.7f + 0.3f * in) * fit;
      g->transform()->SetLocalScale(glm::vec3(pop, pop, 1));
      if (auto* label = g->GetComponent<Text>()) label->color.a = in * out;
    }
    if (GameObject* f = finalScore.Get())
      if (auto* label = f->GetComponent<Text>()) label->color.a = out;
    co_await NextFrame();
    t += Time::unscaledDeltaTime();
  }
  for (SlotGhosts& g : needs) g.Clear();
  if (GameObject* p = piece.Get()) {
    p->transform()->SetLocalPosition(home);
    for (int i = 0; i < p->childCount(); ++i)
      if (auto* sr = p->child(i)->GetComponent<SpriteRenderer>()) sr->color = Color(1);
  }
  if (GameObject* g = tag.Get()) Destroy(g);
  if (GameObject* f = finalScore.Get()) Destroy(f);
}

}  // namespace orv
