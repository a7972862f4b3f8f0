/*
 * Implements the consent flow as a status in the shared state plus a single slot for the open
 * form. Update settles the status after a delay, and the two form calls either queue a completion
 * or open a dialog and park its handler in formDismissed. AdsSdk::AnswerForm later takes that
 * handler and sets the status to Obtained.
 */
#include "sdk/ads/consent_information.h"

namespace orv::ads {
namespace {

AdError ConsentError(int code, std::string message) {
  return AdError{code, "consent", std::move(message)};
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters&, Completion onComplete) {
  const AdsSettings s = state_->Settings();
  {
    std::lock_guard lock(state_->mutex);
    ++state_->counts.consentUpdates;
  }
  state_->After(s.consentDelay, state_.get(), [state = state_, onComplete = std::move(onComplete)] {
    std::optional<AdError> error;
    {
      std::lock_guard lock(state->mutex);
      // A configured error wins and leaves the earlier status untouched. Otherwise, an answer
      // already obtained survives another update for as long as consent is still required.
      if (!state->settings.consentUpdateError.empty()) {
        error = ConsentError(1, state->settings.consentUpdateError);
      } else if (!state->settings.consentRequired) {
        state->consent = ConsentStatus::NotRequired;
      } else if (state->consent != ConsentStatus::Obtained) {
        state->consent = ConsentStatus::Required;
      }
    }
    if (onComplete) onComplete(error);
  });
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Completion onComplete) {
  const AdsSettings s = state_->Settings();
  std::lock_guard lock(state_->mutex);
  // Unknown also ends here, so calling this before Update has finished completes without an error
  // although CanRequestAds is still false.
  if (state_->consent != ConsentStatus::Required) {
    state_->After(0, state_.get(), [onComplete] {
      if (onComplete) onComplete(std::nullopt);
    });
    return;
  }
  // Refusing a second form also protects formDismissed, which holds one handler; overwriting it
  // would lose the first form's completion. The status stays Required after this failure.
  if (!s.consentFormError.empty() || state_->form != AdScreen::Form::None) {
    AdError error = ConsentError(
        2, s.consentFormError.empty() ? "A form is already on screen." : s.consentFormError);
    state_->After(s.consentDelay, state_.get(), [onComplete, error] {
      if (onComplete) onComplete(error);
    });
    return;
  }
  // On screen until the user answers (AdsSdk::AnswerForm).
  state_->form = AdScreen::Form::Consent;
  state_->formDismissed = std::move(onComplete);
}

bool ConsentInformation::CanRequestAds() const {
  std::lock_guard lock(state_->mutex);
  return state_->consent == ConsentStatus::NotRequired ||
         state_->consent == ConsentStatus::Obtained;
}

PrivacyOptionsRequirementStatus ConsentInformation::privacyOptionsRequirementStatus() const {
  std::lock_guard lock(state_->mutex);
  switch (state_->consent) {
    case ConsentStatus::Unknown:
      return PrivacyOptionsRequirementStatus::Unknown;
    case ConsentStatus::NotRequired:
      return PrivacyOptionsRequirementStatus::NotRequired;
    // The options stay required after the user has answered, so that the choice can be reopened.
    case ConsentStatus::Required:
    case ConsentStatus::Obtained:
      return PrivacyOptionsRequirementStatus::Required;
  }
  return PrivacyOptionsRequirementStatus::Unknown;
}

void ConsentInformation::ShowPrivacyOptionsForm(Completion onDismissed) {
  const AdsSettings s = state_->Settings();
  std::lock_guard lock(state_->mutex);
  // The first reason found is the one reported: the configured error, then a status that needs no
  // options, then a form already open.
  std::string failure = s.privacyFormError;
  if (failure.empty() && state_->consent != ConsentStatus::Required &&
      state_->consent != ConsentStatus::Obtained)
    failure = "Privacy options are not required here.";
  if (failure.empty() && state_->form != AdScreen::Form::None)
    failure = "A form is already on screen.";
  if (!failure.empty()) {
    state_->After(s.consentDelay, state_.get(), [onDismissed, error = ConsentError(3, failure)] {
      if (onDismissed) onDismissed(error);
    });
    return;
  }
  state_->form = AdScreen::Form::PrivacyOptions;
  state_->formDismissed = std::move(onDismissed);
}

}  // namespace orv::ads
