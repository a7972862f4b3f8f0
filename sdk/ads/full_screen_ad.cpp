/*
 * Implements loading, showing and closing for both full-screen formats. A load creates the ad
 * object on the worker; ShowAd then moves it from Loaded to Showing, or to Failed, and CloseLocked
 * moves it from Showing to Closed. The shared shownAd pointer admits one ad at a time and is
 * cleared on close or destroy. Delayed tasks check the stage again under the mutex, since it may
 * have changed while they waited, and call handlers after unlocking.
 */
#include "sdk/ads/full_screen_ad.h"

#include <algorithm>

namespace orv::ads {
namespace {

// The load's outcome under the current settings: an error, or none for a filled ad.
std::optional<AdError> LoadFailure(const SdkState& state, FullScreenAd::Format format) {
  // Checked when the load ends, not when it is requested. With the default delays, Initialize and
  // a load both called at 0 s still fill, because initialisation finishes at 0.5 s and the load at
  // 0.8 s.
  if (!state.initialized) return AdError{0, "ads", "The SDK is not initialised."};
  const LoadOutcome outcome = format == FullScreenAd::Format::Interstitial
                                  ? state.settings.interstitialLoad
                                  : state.settings.rewardedLoad;
  switch (outcome) {
    case LoadOutcome::Fill:
      return std::nullopt;
    case LoadOutcome::NoFill:
      return AdError{3, "ads", "No fill."};
    case LoadOutcome::Error:
      return AdError{2, "ads", "Network error."};
  }
  return std::nullopt;
}

template <class Ad>
void LoadFormat(const std::shared_ptr<SdkState>& state, FullScreenAd::Format format,
                std::string unitId,
                std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> onLoaded) {
  double delay = 0;
  {
    std::lock_guard lock(state->mutex);
    delay = state->settings.loadDelay;
    // The conditional yields a reference to one of the two counters, so the increment applies to
    // the shared count itself.
    ++(format == FullScreenAd::Format::Interstitial ? state->counts.interstitialLoads
                                                    : state->counts.rewardedLoads);
  }
  state->After(delay, state.get(),
               [state, format, unitId = std::move(unitId), onLoaded = std::move(onLoaded)] {
                 std::optional<AdError> error;
                 {
                   std::lock_guard lock(state->mutex);
                   error = LoadFailure(*state, format);
                 }
                 std::shared_ptr<Ad> ad;
                 // Created outside the lock, as is the call below: if the handler drops the ad,
                 // its destructor takes the same mutex. The handler receives either an ad or an
                 // error, the other being empty.
                 if (!error) ad = std::make_shared<Ad>(state, format, unitId);
                 if (onLoaded) onLoaded(std::move(ad), std::move(error));
               });
}

}  // namespace

FullScreenAd::FullScreenAd(std::shared_ptr<SdkState> state, Format format, std::string unitId)
    : state_(std::move(state)), format_(format), unitId_(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() { Destroy(); }

bool FullScreenAd::CanShowAd() const {
  std::lock_guard lock(state_->mutex);
  return stage_ == Stage::Loaded;
}

void FullScreenAd::Destroy() {
  {
    std::lock_guard lock(state_->mutex);
    if (stage_ == Stage::Destroyed) return;
    // Marking the stage first makes a task that starts before Forget return early. Clearing
    // shownAd keeps the shared state from pointing at a dead ad.
    stage_ = Stage::Destroyed;
    if (state_->shownAd == this) state_->shownAd = nullptr;
  }
  // Must run without the mutex, since Forget can wait for a task of this ad that is about to lock
  // it.
  state_->scheduler->Forget(this);
}

void FullScreenAd::SetOnAdFullScreenContentClosed(std::function<void()> handler) {
  std::lock_guard lock(state_->mutex);
  onClosed_ = std::move(handler);
}

void FullScreenAd::SetOnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) {
  std::lock_guard lock(state_->mutex);
  onFailed_ = std::move(handler);
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
  std::lock_guard lock(state_->mutex);
  const AdsSettings& s = state_->settings;
  if (stage_ != Stage::Loaded) {
    // The stage is left alone, so a repeated call while the ad is on screen reports an error
    // without disturbing it.
    if (stage_ != Stage::Destroyed) Fail(AdError{4, "ads", "The ad was already shown."}, 0);
    return;
  }
  const bool fails =
      format_ == Format::Interstitial ? s.interstitialShowFails : s.rewardedShowFails;
  if (fails || state_->shownAd) {
    // Failed is final: this ad cannot be shown again, even once the other ad has closed, and the
    // caller has to load a new one.
    stage_ = Stage::Failed;
    Fail(AdError{1, "ads", fails ? "The ad failed to show." : "Another ad is on screen."},
         s.eventDelay);
    return;
  }
  stage_ = Stage::Showing;
  shownAt_ = state_->Now();
  // Copied at show time, so later changes to the settings do not alter a countdown in progress.
  countdown_ = format_ == Format::Interstitial ? s.interstitialCountdown : s.rewardedCountdown;
  onReward_ = std::move(onReward);
  state_->shownAd = this;
  // The reward is due exactly one countdown after showing: shown at 10 s with a countdown of 5,
  // Earn is due at 15 s.
  if (format_ == Format::Rewarded) state_->After(countdown_, this, [this] { Earn(); });
}

// Only queues the report, so ShowAd can call it while holding the mutex even though the handler
// runs without it.
void FullScreenAd::Fail(AdError error, double delay) {
  state_->After(delay, this, [this, error = std::move(error)] {
    std::function<void(const AdError&)> failed;
    {
      std::lock_guard lock(state_->mutex);
      if (stage_ == Stage::Destroyed) return;
      failed = onFailed_;
    }
    if (failed) failed(error);
  });
}

void FullScreenAd::Earn() {
  std::function<void(const Reward&)> reward;
  {
    std::lock_guard lock(state_->mutex);
    // Closed early or destroyed: no reward. A withheld reward plays on to the end for nothing.
    if (stage_ != Stage::Showing || state_->settings.rewardWithheld) return;
    // The stage stays Showing, so the card remains up with its reward marked until the player
    // closes it.
    rewardEarned_ = true;
    reward = onReward_;
  }
  if (reward) reward(Reward{});
}

bool FullScreenAd::CloseLocked(double now) {
  if (stage_ != Stage::Showing) return false;
  // Only an interstitial has to wait for its countdown. A rewarded ad may close early, and its
  // queued Earn then finds the stage changed and gives nothing.
  if (format_ == Format::Interstitial && RemainingLocked(now) > 0) return false;
  stage_ = Stage::Closed;
  if (state_->shownAd == this) state_->shownAd = nullptr;
  state_->After(state_->settings.eventDelay, this, [this] {
    std::function<void()> closed;
    {
      std::lock_guard lock(state_->mutex);
      if (stage_ == Stage::Destroyed) return;
      closed = onClosed_;
    }
    if (closed) closed();
  });
  return true;
}

// The caller must hold the state's mutex, as AdsSdk::Screen does.
void FullScreenAd::DescribeLocked(double now, AdScreen& screen) const {
  screen.card =
      format_ == Format::Interstitial ? AdScreen::Card::Interstitial : AdScreen::Card::Rewarded;
  screen.cardRemaining = RemainingLocked(now);
  screen.cardCanClose = format_ == Format::Rewarded || screen.cardRemaining <= 0;
  screen.rewardEarned = rewardEarned_;
}

double FullScreenAd::RemainingLocked(double now) const {
  // Shown at 12 s with a countdown of 5, the ad has 2.5 s left at 14.5 s; at 18 s the difference
  // is -1 and is clamped to 0.
  return std::max(0.0, countdown_ - (now - shownAt_));
}

void InterstitialAd::Load(const std::shared_ptr<SdkState>& state, std::string unitId,
                          const AdRequest&, LoadCompletion onLoaded) {
  LoadFormat<InterstitialAd>(state, Format::Interstitial, std::move(unitId), std::move(onLoaded));
}

void RewardedAd::Load(const std::shared_ptr<SdkState>& state, std::string unitId, const AdRequest&,
                      LoadCompletion onLoaded) {
  LoadFormat<RewardedAd>(state, Format::Rewarded, std::move(unitId), std::move(onLoaded));
}

}  // namespace orv::ads
