// AdsSettings: how the SDK substitute behaves: whether consent is asked for, which steps fail,
// and how long each step takes. They come from `--ads-config FILE` and the console's `ads`
// command, so every failure path of the game's advertising can be driven on purpose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::ads {

enum class LoadOutcome { Fill, NoFill, Error };

struct AdsSettings {
  bool consentRequired = false;    // the user must answer the consent dialog
  std::string consentUpdateError;  // non-empty: the consent update fails with this message
  std::string consentFormError;    // non-empty: the consent form fails with this message
  std::string privacyFormError;    // non-empty: the privacy-options form fails with it
  std::string bannerLoadError;     // non-empty: every banner load fails with it
  LoadOutcome interstitialLoad = LoadOutcome::Fill;
  LoadOutcome rewardedLoad = LoadOutcome::Fill;
  bool interstitialShowFails = false;
  bool rewardedShowFails = false;
  bool rewardWithheld = false;  // a rewarded ad plays to its end and reports no reward
  // Seconds, on the SDK's clock.
  double consentDelay = 0.3;
  double initDelay = 0.5;
  double loadDelay = 0.8;
  double eventDelay = 0.05;          // a closed / failed-to-show event after the fact
  double interstitialCountdown = 5;  // the close button comes when it ends
  double rewardedCountdown = 5;      // the reward comes when it ends

  // Sets one setting by name from text ("true", "nofill", "0.5", a message). Returns false with
  // `error` filled for an unknown name or a value of the wrong kind; the setting stays as it was.
  bool Set(std::string_view name, std::string_view value, std::string& error);
  // Every setting as name and text, in a fixed order (the console shows them).
  std::vector<std::pair<std::string, std::string>> List() const;
};

}  // namespace orv::ads
