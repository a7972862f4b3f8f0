/*
 * Puts one public face on a shared SdkState, which it passes to the banner, interstitial, rewarded
 * and consent objects. Calls lock the state's mutex to read or change its fields. Callbacks for
 * initialization and the consent form are instead handed to the state's After with a delay from
 * the settings, so they are called without that mutex held. Screen and CloseFullScreenAd are the
 * polling side, for whatever draws the ads.
 */
#include "sdk/ads/ads_sdk.h"

#include <memory>

namespace orv::ads {

AdsSdk::AdsSdk(Options options)
    : state_(std::make_shared<SdkState>(std::move(options.mainQueue), options.clock)),
      consent_(state_) {
  state_->settings = std::move(options.settings);
}

AdsSdk::~AdsSdk() {
  // Stopped before the mutex is taken: a running task may need it, as Initialize's does, and
  // joining the worker while holding it would deadlock.
  state_->scheduler->Stop();
  std::function<void(std::optional<AdError>)> dropped;
  std::lock_guard lock(state_->mutex);
  // A waiting dismissal callback is released without being called. dropped was declared before the
  // lock, so its captures are destroyed after the mutex is freed.
  dropped.swap(state_->formDismissed);
  state_->form = AdScreen::Form::None;
}

AdsSdk& AdsSdk::Install(Engine& engine, AdScheduler::Clock clock, AdsSettings settings) {
  // One instance per engine: a second call returns the first one and ignores its clock and
  // settings.
  if (AdsSdk* existing = Of(engine)) return *existing;
  return engine.services().Add(
      std::make_unique<AdsSdk>(Options{engine.mainThreadQueue(), clock, std::move(settings)}));
}

AdsSdk* AdsSdk::Of(const Engine& engine) { return engine.Service<AdsSdk>(); }

void AdsSdk::SetSettings(const AdsSettings& settings) {
  std::lock_guard lock(state_->mutex);
  state_->settings = settings;
}

bool AdsSdk::Set(std::string_view name, std::string_view value, std::string& error) {
  std::lock_guard lock(state_->mutex);
  return state_->settings.Set(name, value, error);
}

void AdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  double delay = 0;
  {
    std::lock_guard lock(state_->mutex);
    delay = state_->settings.initDelay;
    ++state_->counts.initializations;
  }
  // The task holds its own shared_ptr, so the state lives as long as the task does. initialized is
  // set before onComplete and the lock is dropped in between, so the callback sees initialized()
  // as true and can call back into the SDK.
  state_->After(delay, state_.get(), [state = state_, onComplete = std::move(onComplete)] {
    {
      std::lock_guard lock(state->mutex);
      state->initialized = true;
    }
    if (onComplete) onComplete(InitializationStatus{});
  });
}

SdkCounts AdsSdk::counts() const {
  std::lock_guard lock(state_->mutex);
  return state_->counts;
}

bool AdsSdk::initialized() const {
  std::lock_guard lock(state_->mutex);
  return state_->initialized;
}

bool AdsSdk::RunOnMainThread(std::function<void()> action) const {
  // False when there is no main queue; otherwise the answer is whatever Post returns.
  return state_->mainQueue && state_->mainQueue->Post(std::move(action));
}

std::shared_ptr<BannerView> AdsSdk::CreateBannerView(std::string unitId, AdSize size,
                                                     AdPosition position) {
  return std::make_shared<BannerView>(state_, std::move(unitId), size, position);
}

void AdsSdk::LoadInterstitial(std::string unitId, const AdRequest& request,
                              InterstitialAd::LoadCompletion onLoaded) {
  InterstitialAd::Load(state_, std::move(unitId), request, std::move(onLoaded));
}

void AdsSdk::LoadRewarded(std::string unitId, const AdRequest& request,
                          RewardedAd::LoadCompletion onLoaded) {
  RewardedAd::Load(state_, std::move(unitId), request, std::move(onLoaded));
}

AdScreen AdsSdk::Screen() const {
  // The time is read before locking; the fields are then filled under one lock, so banner, card
  // and form describe the same moment.
  const double now = state_->Now();
  AdScreen screen;
  std::lock_guard lock(state_->mutex);
  screen.bannerShown = state_->shownBanner != nullptr;
  if (state_->shownAd) state_->shownAd->DescribeLocked(now, screen);
  screen.form = state_->form;
  return screen;
}

void AdsSdk::AnswerForm(bool consent) {
  std::function<void(std::optional<AdError>)> dismissed;
  double delay = 0;
  {
    std::lock_guard lock(state_->mutex);
    // With no form open the answer is ignored, so a repeated click neither changes consent nor
    // calls back twice.
    if (state_->form == AdScreen::Form::None) return;
    // Either answer settles the question: ads may be requested (personalised or not).
    (void)consent;
    state_->consent = ConsentStatus::Obtained;
    state_->form = AdScreen::Form::None;
    // The swap leaves the stored callback empty and moves it out of the lock; it runs after
    // eventDelay, with nullopt meaning no error.
    dismissed.swap(state_->formDismissed);
    delay = state_->settings.eventDelay;
  }
  state_->After(delay, state_.get(), [dismissed = std::move(dismissed)] {
    if (dismissed) dismissed(std::nullopt);
  });
}

bool AdsSdk::CloseFullScreenAd() {
  const double now = state_->Now();
  std::lock_guard lock(state_->mutex);
  // False when no ad is shown; otherwise the ad itself decides from the time, and CloseLocked is
  // called with the mutex already held.
  return state_->shownAd && state_->shownAd->CloseLocked(now);
}

}  // namespace orv::ads
