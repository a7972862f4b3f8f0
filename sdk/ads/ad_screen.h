// AdScreen: what the SDK has on screen at this moment, for the game's test-ad overlay to draw:
// the banner strip, a full-screen card (interstitial or rewarded, with its countdown) and the
// consent or privacy-options dialog. The overlay reads it every frame and sends the player's
// answers back (AdsSdk::AnswerForm, AdsSdk::CloseFullScreenAd). Plain values: reading it every
// frame allocates nothing.
#pragma once

namespace orv::ads {

struct AdScreen {
  enum class Card { None, Interstitial, Rewarded };
  enum class Form { None, Consent, PrivacyOptions };

  bool bannerShown = false;  // a loaded banner view is shown
  Card card = Card::None;
  double cardRemaining = 0;   // seconds left on the card's countdown
  bool cardCanClose = false;  // the close button works (rewarded: always; interstitial: at 0)
  bool rewardEarned = false;  // the rewarded card's reward was reported
  Form form = Form::None;
};

}  // namespace orv::ads
