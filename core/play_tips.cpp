#include "core/play_tips.h"

#include <algorithm>
#include <string>

#include "areas/area_theme.h"
#include "core/circle.h"
#include "core/floating_label.h"
#include "core/game_manager.h"
#include "core/panel_presenter.h"
#include "effects/fx_math.h"
#include "effects/space_fx.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "progress/save_system.h"

namespace orv {

namespace {

const Color TipColour{1.0f, 0.93f, 0.62f, 1.0f};
constexpr int TipSize = 22, TipMinSize = 14;
constexpr float TipWidth = 420;  // canvas units of the 520 the canvas is wide
// Two lines of the full size at most; one line of the smallest at least.
constexpr float MaxTipHeight = TipSize * 2.6f, MinTipHeight = TipMinSize * 1.3f;

}  // namespace

std::string_view PlayTips::Name(Tip tip) { return tip == Tip::FullCircle ? "FullCircle" : "NoFit"; }

void PlayTips::Awake() { instance = this; }

void PlayTips::Start() {
  gm_ = FindObjectOfType<GameManager>();
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle"))
    if (auto* c = go->GetComponent<Circle>()) circles_.push_back(c);
}

void PlayTips::TapRefused() {
  if (PlayTips* tips = instance.Get()) tips->Offer(Tip::NoFit);
}

void PlayTips::Offer(Tip tip) {
  if (SaveSystem::HintDone(Name(tip))) return;
  if (std::find(queued_.begin(), queued_.end(), tip) == queued_.end()) queued_.push_back(tip);
}

void PlayTips::LateUpdate() {
  if (gm_ && gm_->gameIsOver) {
    // The end of the run explains itself; a tip would speak over it.
    Clear();
    return;
  }
  // A circle one slice from full, its piece landed: the moment a full circle's reward is near.
  if (!SaveSystem::HintDone(Name(Tip::FullCircle)))
    for (const Ref<Circle>& c : circles_)
      if (c && c->isActive && c->fullSlicesCount == Circle::SlotCount - 1) {
        Offer(Tip::FullCircle);
        break;
      }
  const bool hidden = SpaceFX::Warping || PanelPresenter::AnyPanelShown();
  if (!line_ && !queued_.empty() && !hidden) {
    const Tip next = queued_.front();
    queued_.erase(queued_.begin());
    if (!SaveSystem::HintDone(Name(next))) Show(next);
  }
  GameObject* line = line_.Get();
  if (!line) return;
  line->SetActive(!hidden);
  if (hidden) return;
  shownFor_ += Time::unscaledDeltaTime();
  if (shownFor_ >= TipTime) {
    Destroy(line);
    line_ = nullptr;
    return;
  }
  Place();
  const float in = SmoothStep(shownFor_ / Fade),
              out = 1 - SmoothStep((shownFor_ - TipTime + Fade) / Fade);
  if (auto* text = line->GetComponent<Text>()) text->color.a = in * out;
  const float pop = 0.85f + 0.15f * in;
  line->transform()->SetLocalScale(glm::vec3(pop, pop, 1));
}

void PlayTips::Show(Tip tip) {
  Canvas* canvas = AreaTheme::GameCanvas();
  if (!canvas) return;
  SaveSystem::SetHintDone(Name(tip));
  // Narrower than the screen, on two lines when it needs them.
  Text* label =
      MakeLabel("Tip", canvas->transform(),
                {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .size = {TipWidth, MaxTipHeight}},
                {.text = std::string(tip == Tip::FullCircle ? FullCircleText : NoFitText),
                 .fontSize = TipSize,
                 .alignment = TextAnchor::MiddleCenter,
                 .color = TipColour,
                 .bold = true,
                 .wrap = true,
                 .bestFit = true,
                 .bestFitMin = TipMinSize,
                 .bestFitMax = TipSize,
                 .outlineWidth = 0.2f,
                 .outlineColor = Color(0.04f, 0.06f, 0.15f, 0.85f)});
  label->color.a = 0;
  line_ = label->gameObject();
  shownFor_ = 0;
  Place();
}

// In the band under the board, measured each frame (the board grows on a tablet and moves with
// a resized window): on two lines where the band is tall, smaller on one where it is not.
void PlayTips::Place() {
  Canvas* canvas = AreaTheme::GameCanvas();
  auto* rt = line_ ? RectTransform::Of(line_->transform()) : nullptr;
  if (!canvas || !rt) return;
  const BandUnderBoard band = FreeBandUnderBoard(*canvas);
  const float height = std::clamp(band.height(), MinTipHeight, MaxTipHeight);
  rt->SetSizeDelta({TipWidth, height});
  rt->SetAnchoredPosition({band.centreX, band.top - height * 0.5f});
}

void PlayTips::Clear() {
  queued_.clear();
  if (GameObject* line = line_.Get()) Destroy(line);
  line_ = nullptr;
}

}  // namespace orv
