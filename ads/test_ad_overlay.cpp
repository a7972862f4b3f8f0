/*
 * Mirrors the SDK's ad screen onto the overlay's own objects. Each Update takes one snapshot,
 * switches the banner, dialog and card to match it, and then keeps it in shown_ so that the next
 * frame can tell what changed. The fade keeps its own clock and runs only from a card's appearance
 * until it settles. The buttons change nothing here: they pass the player's answer to the SDK, and
 * a later snapshot brings the result back.
 */
#include "ads/test_ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "sdk/ads/ads_sdk.h"

namespace orv {

namespace {

void Show(const Ref<GameObject>& object, bool on) {
  if (GameObject* go = object.Get(); go && go->activeSelf() != on) go->SetActive(on);
}

void SetText(const Ref<Text>& label, const char* value) {
  if (Text* t = label.Get(); t && t->text != value) t->text = value;
}

const char* CardName(ads::AdScreen::Card card) {
  switch (card) {
    case ads::AdScreen::Card::None:
      return "none";
    case ads::AdScreen::Card::Interstitial:
      return "interstitial";
    case ads::AdScreen::Card::Rewarded:
      return "rewarded";
  }
  return "none";
}

const char* FormName(ads::AdScreen::Form form) {
  switch (form) {
    case ads::AdScreen::Form::None:
      return "none";
    case ads::AdScreen::Form::Consent:
      return "consent";
    case ads::AdScreen::Form::PrivacyOptions:
      return "privacyOptions";
  }
  return "none";
}

}  // namespace

void TestAdOverlay::Reflect(FieldList& f) {
  f.Add("banner", banner);
  f.Add("card", card);
  f.Add("cardTitle", cardTitle);
  f.Add("cardCountdown", cardCountdown);
  f.Add("cardStatus", cardStatus);
  f.Add("cardCloseButton", cardCloseButton);
  f.Add("dialog", dialog);
  f.Add("dialogTitle", dialogTitle);
}

void TestAdOverlay::DescribeState(StateList& state) {
  state.Add("banner", shown_.bannerShown)
      .Add("card", std::string(CardName(shown_.card)))
      .Add("cardRemaining", shown_.cardRemaining)
      .Add("cardCanClose", shown_.cardCanClose)
      .Add("rewardEarned", shown_.rewardEarned)
      .Add("form", std::string(FormName(shown_.form)));
}

void TestAdOverlay::FitCanvas() {
  auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler || scaler->referenceResolution.y <= 0) return;
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  const float reference = scaler->referenceResolution.x / scaler->referenceResolution.y;
  // For a 1080 by 1920 reference (0.5625), a 1080 by 2400 screen has aspect 0.45 and matches width
  // (0), while a 1536 by 2048 tablet has 0.75 and matches height (1).
  const float match = aspect < reference ? 0.0f : 1.0f;
  if (scaler->matchWidthOrHeight != match) scaler->matchWidthOrHeight = match;
}

void TestAdOverlay::StepCardFade(bool appeared) {
  GameObject* go = card.Get();
  if (!go) return;
  if (appeared) {
    cardT_ = 0;
    cardSettled_ = false;
  } else if (cardSettled_) {
    return;
  } else {
    // Unscaled time keeps the fade moving while the game is paused with a time scale of 0.
    cardT_ += Time::unscaledDeltaTime();
  }
  auto* group = go->GetComponent<CanvasGroup>();
  if (!group) group = go->AddComponent<CanvasGroup>();
  const float x = std::clamp(cardT_ / CardFade, 0.0f, 1.0f);
  // Smoothstep, slow at both ends. With CardFade at 0.25, 0.0625 seconds in gives x 0.25 and k
  // about 0.156, so the card has alpha 0.156 and its content a scale of about 0.93.
  const float k = x * x * (3 - 2 * x);
  group->alpha = k;
  // The card's content (its safe-area child) grows in as the game's panels do.
  if (go->transform()->childCount() > 0) {
    const float scale = 0.92f + 0.08f * k;
    go->transform()->GetChild(0)->SetLocalScale(glm::vec3(scale, scale, 1));
  }
  // Settled only after the full alpha and scale are written, so later frames can skip the work.
  if (x >= 1) cardSettled_ = true;
}

void TestAdOverlay::Update() {
  FitCanvas();
  ads::AdsSdk* sdk = ads::AdsSdk::Of(*engine());
  const ads::AdScreen screen = sdk ? sdk->Screen() : ads::AdScreen{};
  Show(banner, screen.bannerShown);
  Show(dialog, screen.form != ads::AdScreen::Form::None);
  if (screen.form != shown_.form)
    SetText(dialogTitle, screen.form == ads::AdScreen::Form::PrivacyOptions
                             ? "Opciones de privacidad"
                             : "Tu privacidad");
  ShowCard(screen);
  // Stored last, since the title check above and ShowCard compare against the previous frame.
  shown_ = screen;
}

void TestAdOverlay::ShowCard(const ads::AdScreen& screen) {
  using Card = ads::AdScreen::Card;
  Show(card, screen.card != Card::None);
  if (screen.card == Card::None) {
    shownSeconds_ = -1;
    return;
  }
  // Only a card that follows an empty screen starts the fade; one kind replacing another directly
  // keeps the current fade.
  StepCardFade(shown_.card == Card::None);
  const bool rewarded = screen.card == Card::Rewarded;
  if (screen.card != shown_.card)
    SetText(cardTitle, rewarded ? "Vídeo con recompensa" : "Anuncio intersticial");
  // Whole seconds, rounded up: "3" until the last moment, then the status changes.
  const int seconds = static_cast<int>(std::ceil(screen.cardRemaining - 1e-6));
  // With 2.4 seconds left the count is 3; the tiny amount taken off before rounding keeps a hair
  // over 3 from showing as 4.
  if (seconds != shownSeconds_ || screen.rewardEarned != shown_.rewardEarned ||
      screen.card != shown_.card) {
    shownSeconds_ = seconds;
    if (Text* t = cardCountdown.Get()) t->text = seconds > 0 ? std::to_string(seconds) : "";
    if (!rewarded)
      SetText(cardStatus, seconds > 0 ? "Podrás cerrar el anuncio en unos segundos"
                                      : "Ya puedes cerrar el anuncio");
    else if (screen.rewardEarned)
      SetText(cardStatus, "¡Recompensa conseguida!");
    else if (seconds > 0)
      SetText(cardStatus, "Mira el vídeo hasta el final para tu recompensa");
    else
      SetText(cardStatus, "Vídeo terminado");
  }
  // Follows the SDK's own answer rather than the countdown, as a rewarded card may close early.
  Show(cardCloseButton, screen.cardCanClose);
}

void TestAdOverlay::CloseCard() {
  if (ads::AdsSdk* sdk = ads::AdsSdk::Of(*engine())) sdk->CloseFullScreenAd();
}

void TestAdOverlay::AcceptConsent() {
  if (ads::AdsSdk* sdk = ads::AdsSdk::Of(*engine())) sdk->AnswerForm(true);
}

void TestAdOverlay::RejectConsent() {
  if (ads::AdsSdk* sdk = ads::AdsSdk::Of(*engine())) sdk->AnswerForm(false);
}

}  // namespace orv
