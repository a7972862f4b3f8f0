#include "core/first_run_hint.h"

#include <algorithm>
#include <cmath>

#include "areas/area_theme.h"
#include "core/circle.h"
#include "core/floating_label.h"
#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/panel_presenter.h"
#include "effects/fx_math.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "progress/save_system.h"

namespace orv {

void FirstRunHint::Start() {
  done_ = SaveSystem::HintDone(HintName);
  centre_ = FindObjectOfType<MainCircle>();
}

bool FirstRunHint::Build() {
  Canvas* canvas = AreaTheme::GameCanvas();
  if (!canvas) return false;
  // A fingertip: a ring around a bright dot.
  UiImage* ring = MakeImage("HintPointer", canvas->transform(),
                            {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .size = {84, 84}},
                            {.sprite = Resources::Load<Sprite>("FX/Ring"),
                             .preserveAspect = true,
                             .raycastTarget = false});
  MakeImage("Dot", ring->transform(), {.size = {40, 40}},
            {.sprite = Resources::Load<Sprite>("UI/Circle"),
             .preserveAspect = true,
             .raycastTarget = false});
  pointer_ = ring->gameObject();
  Text* label = CreateFloatingLabel(*canvas, "Hint", HintText, 24, Color(1, 1, 1, 1), {0, 0});
  // Wrapped within HintWidth, so it keeps a margin on the narrowest screens (two lines there).
  label->horizontalOverflow = HorizontalOverflow::Wrap;
  if (auto* rt = RectTransform::Of(label->transform())) rt->SetSizeDelta({HintWidth, HintHeight});
  hint_ = label->gameObject();
  return true;
}

void FirstRunHint::Hide() {
  for (GameObject* g : {pointer_.Get(), hint_.Get()})
    if (g) g->SetActive(false);
}

// Uses the same slot index and Fits test as Circle::OnTap, so the pointer shows a circle with room
// for the piece. Null when none has room, and the hint then stays hidden.
Circle* FirstRunHint::TargetFor(GameObject* piece) const {
  const int s = MainCircle::SlotIndex(piece->transform());
  const int n = piece->childCount();
  Circle* best = nullptr;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle"))
    if (auto* c = go->GetComponent<Circle>(); c && c->Fits(s, n))
      if (!best || c->transform()->position().y < best->transform()->position().y) best = c;
  return best;  // the lowest circle that takes it: the pointer never crosses the score
}

void FirstRunHint::LateUpdate() {
  if (done_) return;
  MainCircle* centre = centre_.Get();
  if (!centre || !centre->enabled()) return;
  GameObject* piece = centre->tempSlice.Get();
  // A piece that left the centre was placed: the hint has done its work, for good.
  if (piece && piece->transform()->parent() != centre->transform()) {
    done_ = true;
    SaveSystem::SetHintDone(HintName);
    for (GameObject* g : {pointer_.Get(), hint_.Get()})
      if (g) Destroy(g);
    return;
  }
  GameManager* gm = FindObjectOfType<GameManager>();
  if (!piece || (gm && gm->gameIsOver) || SpaceFX::Warping || PanelPresenter::AnyPanelShown()) {
    Hide();
    return;
  }
  if (!pointer_ && !Build()) return;
  // The target is looked up again only for a new piece (the lookup allocates).
  if (piece != piece_.Get()) {
    piece_ = piece;
    target_ = TargetFor(piece);
  }
  Circle* target = target_.Get();
  Canvas* canvas = AreaTheme::GameCanvas();
  if (!target || !canvas) {
    Hide();
    return;
  }
  pointer_->SetActive(true);
  hint_->SetActive(true);
  t_ += Time::unscaledDeltaTime();
  const float phase = std::fmod(t_, Cycle) / Cycle;
  const glm::vec2 from = CanvasPointOf(*canvas, centre->transform()->position());
  const glm::vec2 to = CanvasPointOf(*canvas, target->transform()->position());
  // Glide (0–55 %), press (55–75 %), rest and fade (75–100 %).
  const float glide = SmoothStep(phase / 0.55f);
  const float press =
      phase > 0.55f && phase < 0.75f ? std::sin((phase - 0.55f) / 0.2f * 3.14159f) : 0;
  const float alpha = phase < 0.1f ? phase / 0.1f : phase > 0.85f ? (1 - phase) / 0.15f : 1;
  auto* rt = RectTransform::Of(pointer_->transform());
  rt->SetAnchoredPosition(glm::mix(from, to, glide) + glm::vec2(14, -18));
  const float s = 1 - 0.22f * press;
  rt->SetLocalScale(glm::vec3(s, s, 1));
  if (auto* image = pointer_->GetComponent<UiImage>())
    image->color.a = alpha * (0.5f + press * 0.5f);
  if (pointer_->transform()->childCount() > 0)
    if (auto* tip = pointer_->transform()->GetChild(0)->GetComponent<UiImage>())
      tip->color.a = alpha * 0.9f;
  // The hint sits at the top of the free band under the board, clear of its circles and of the
  // banner, on two lines where one does not fit within HintWidth.
  if (auto* hr = RectTransform::Of(hint_->transform())) {
    const BandUnderBoard band = FreeBandUnderBoard(*canvas);
    const float height = std::clamp(band.height(), 34.0f, HintHeight);
    hr->SetSizeDelta({HintWidth, height});
    hr->SetAnchoredPosition({band.centreX, band.top - height * 0.5f});
  }
}

}  // namespace orv
