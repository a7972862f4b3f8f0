// TestAdOverlay: draws what the advertising SDK has on screen as the game's own test ads, on a
// canvas of its own that lives on the ad manager's object (so it survives scene loads with it):
// the banner strip at the bottom of the safe area, the full-screen interstitial or rewarded card
// with its countdown and close button, and the consent or privacy-options dialog. Its buttons
// send the player's answers back to the SDK.
//
// The SDK knows nothing of drawing: this component reads AdsSdk::Screen() every frame and only
// touches a label when what it shows changes.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "sdk/ads/ad_screen.h"

namespace orv {

class TestAdOverlay : public Component {
  ORV_COMPONENT(TestAdOverlay)

 public:
  Ref<GameObject> banner;           // the strip
  Ref<GameObject> card;             // the full-screen card
  Ref<Text> cardTitle;              // "Anuncio intersticial" / "Vídeo con recompensa"
  Ref<Text> cardCountdown;          // seconds left
  Ref<Text> cardStatus;             // what the countdown leads to
  Ref<GameObject> cardCloseButton;  // shown when the card may close
  Ref<GameObject> dialog;           // the consent / privacy-options dialog
  Ref<Text> dialogTitle;

  void Reflect(FieldList& f) override;
  void DescribeState(StateList& state) override;
  static constexpr float CardFade = 0.25f;  // seconds of real time

  void Update() override;

  // ---- buttons ----
  void CloseCard();
  void AcceptConsent();
  void RejectConsent();

 private:
  void ShowCard(const ads::AdScreen& screen);

  // The canvas takes the game canvas's fit: by width on screens narrower than the reference, by
  // height on wider ones (a tablet), so a card never runs off a short screen.
  void FitCanvas();
  // A card that appears fades and scales in over CardFade seconds of real time.
  void StepCardFade(bool appeared);

  ads::AdScreen shown_;
  int shownSeconds_ = -1;
  float cardT_ = 0;
  bool cardSettled_ = true;
};

}  // namespace orv
