// ConsentInformation: the SDK's privacy-consent module. Completion handlers are called once,
// on the SDK's worker thread, after the configured delay.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "sdk/ads/sdk_state.h"

namespace orv::ads {

struct ConsentRequestParameters {
  bool underAgeOfConsent = false;
};

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

class ConsentInformation {
 public:
  using Completion = std::function<void(std::optional<AdError>)>;

  explicit ConsentInformation(std::shared_ptr<SdkState> state) : state_(std::move(state)) {}

  // Asks whether the user must answer the consent form here.
  void Update(const ConsentRequestParameters& parameters, Completion onComplete);
  // Shows the consent dialog when the user must answer it; completes once it is answered, or at
  // once when no form is needed.
  void LoadAndShowConsentFormIfRequired(Completion onComplete);
  bool CanRequestAds() const;
  PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const;
  // Shows the privacy-options dialog; completes when it is dismissed.
  void ShowPrivacyOptionsForm(Completion onDismissed);

 private:
  std::shared_ptr<SdkState> state_;
};

}  // namespace orv::ads
