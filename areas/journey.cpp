/*
 * Moves a run from area to area as the score grows, and shows how many points the next one still
 * needs. OnScoreChanged compares the score with the next threshold and starts
 * TravelAfterExplosion, which waits, saves the new area and hands two callbacks to the warp: one
 * swaps the look, the other ends the travel and checks the score again. Thresholds count from
 * startIndex, fixed for the run, while currentIndex advances with each swap. The pending flag
 * keeps a second travel from starting meanwhile.
 */
#include "areas/journey.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "areas/area_theme.h"
#include "areas/areas.h"
#include "areas/upper_invariant.h"
#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/score_manager.h"
#include "effects/space_fx.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"

namespace orv {

namespace {

constexpr float ExplosionWait = 0.55f;  // seconds of scaled time before a travel starts

void AppendHexByte(float channel, std::string& out) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  const int byte = static_cast<int>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  out.push_back(Digits[byte >> 4]);
  out.push_back(Digits[byte & 15]);
}

void AppendInt(int value, std::string& out) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void Journey::Awake() {
  instance = this;
  Restart();
}

// Starts from the saved selection; since a travel selects its target, a later run begins in the
// area last reached.
void Journey::Restart() {
  startIndex = currentIndex = Areas::CurrentIndex();
  runAreaId = Areas::Current().id;
}

int Journey::NextIndex() const {
  const int next = currentIndex + 1;
  return next < static_cast<int>(Areas::All().size()) ? next : -1;
}

// Measured from the run's first area, not the current one. With required scores 0, 50 and 120, a
// run begun in the second area needs 70 points for the third, so a score of 30 leaves 40. Returns
// -1 after the last area, and 0 while a reached travel is still under way.
int Journey::PointsToNext(int score) const {
  const int next = NextIndex();
  if (next < 0) return -1;
  return std::max(0, Areas::PointsBetween(startIndex, next) - score);
}

// ======================================================================== next-area line

void Journey::DescribeState(StateList& state) {
  state.Add("startIndex", startIndex)
      .Add("currentIndex", currentIndex)
      .Add("pending", pending)
      .Add("runAreaId", runAreaId)
      .Add("nextIndex", NextIndex());
}

void Journey::Start() {
  gameManager = FindObjectOfType<GameManager>();
  scoreManager = FindObjectOfType<ScoreManager>();
  BuildLine();
}

void Journey::BuildLine() {
  GameManager* gm = gameManager.Get();
  Text* score = gm ? gm->scoreText.Get() : nullptr;
  // Without a score label hud stays empty, and RefreshLine then returns at once.
  if (!score) return;
  // Right under the score label, hanging from the label's bottom edge; 420 × 34 whatever the
  // score label's anchors.
  RectTransform* scoreRect = score->rectTransform();
  Text* label = MakeLabel(
      "NextArea", score->transform()->parent(),
      {.anchorMin = scoreRect->anchorMin(),
       .anchorMax = scoreRect->anchorMax(),
       .pivot = {0.5f, 1},
       .position = scoreRect->anchoredPosition() - glm::vec2(0, scoreRect->rect().height() * 0.5f)},
      {.fontSize = 19, .alignment = TextAnchor::MiddleCenter});
  label->rectTransform()->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 420);
  label->rectTransform()->SetSizeWithCurrentAnchors(RectAxis::Vertical, 34);
  label->SetEnabled(false);
  hud = label;
  // Clearing the string keeps this capacity, so lines of usual length are rebuilt each frame
  // without allocating.
  line_.reserve(128);
}

void Journey::Update() { RefreshLine(); }

// Rebuilt in place every frame while shown; the label re-rasterises only when the text changes.
void Journey::RefreshLine() {
  Text* label = hud.Get();
  if (!label) return;
  GameManager* gm = gameManager.Get();
  Text* score = gm ? gm->scoreText.Get() : nullptr;
  const int next = NextIndex();
  const bool shown = score && score->isActiveAndEnabled() && next >= 0 && !SpaceFX::Warping;
  if (label->enabled() != shown) label->SetEnabled(shown);
  if (!shown) return;

  const AreaData& area = *Areas::All()[static_cast<std::size_t>(next)];
  const ScoreManager* sm = scoreManager.Get();
  line_.clear();
  line_ += "PRÓXIMO: <color=#";
  AppendHexByte(area.accentColor.r, line_);
  AppendHexByte(area.accentColor.g, line_);
  AppendHexByte(area.accentColor.b, line_);
  line_ += '>';
  AppendUpperInvariant(area.displayName, line_);
  line_ += "</color>  \u00B7  faltan ";
  AppendInt(PointsToNext(sm ? sm->score : 0), line_);
  label->color = Color(1, 1, 1, 0.85f);
  if (label->text != line_) label->text = line_;
}

// ======================================================================== travel

void Journey::OnScoreChanged(int score) {
  // Scores that arrive during a travel are dropped here; onFinished makes up for them by checking
  // the current score.
  if (pending || SpaceFX::Warping) return;
  const int next = NextIndex();
  if (next < 0) return;
  if (score >= Areas::PointsBetween(startIndex, next)) StartRoutine(TravelAfterExplosion());
}

Routine Journey::TravelAfterExplosion() {
  pending = true;
  // The warp's large pictures are decoded now, during the wait, not in its first frames.
  const int planned = NextIndex();
  const std::shared_ptr<AreaData> coming =
      planned >= 0 ? Areas::All()[static_cast<std::size_t>(planned)] : nullptr;
  if (coming) SpaceFX::PrepareWarp(*coming);
  co_await Seconds(ExplosionWait);
  // The game may have ended or the run restarted during the wait, so the state is read again
  // instead of trusting the planned index.
  GameManager* gm = FindObjectOfType<GameManager>();
  const int next = NextIndex();
  if ((gm && gm->gameIsOver) || next < 0) {
    if (coming) SpaceFX::UnprepareWarp(*coming);
    pending = false;  // abandoned: nothing unlocked or selected
    co_return;
  }
  // Holding a shared pointer keeps the record alive until the warp's callbacks have run, even if
  // the catalogue is dropped.
  const std::shared_ptr<AreaData> target = Areas::All()[static_cast<std::size_t>(next)];
  if (coming && coming != target) SpaceFX::UnprepareWarp(*coming);
  // Unlocking comes first because Select refuses a locked area.
  Areas::Unlock(next);
  Areas::Select(next);

  // The callbacks may run after this component is gone, so they hold a Ref and test it instead of
  // using this.
  Ref<Journey> self = this;
  auto onSwap = [self, next, target] {
    if (Journey* j = self.Get()) j->currentIndex = next;
    if (AreaTheme* theme = AreaTheme::Instance()) theme->Apply(*target);
    if (MainCircle* centre = FindObjectOfType<MainCircle>()) centre->RefreshSkin();
  };
  auto onFinished = [self] {
    Journey* j = self.Get();
    if (!j) return;
    // Cleared before the new check, which would otherwise return at once. If the score has already
    // passed the following threshold too, that check starts the next travel.
    j->pending = false;
    const ScoreManager* sm = FindObjectOfType<ScoreManager>();
    j->OnScoreChanged(sm ? sm->score : 0);
  };
  if (SpaceFX* fx = SpaceFX::Instance()) {
    fx->Warp(target, onSwap, onFinished);
  } else {
    // Without an effect host the look changes at once.
    onSwap();
    onFinished();
  }
}

}  // namespace orv
