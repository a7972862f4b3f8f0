// AdsSdk: the advertising SDK substitute that the game's ad manager talks to.
//
// It does what a phone's SDK does, for real threads and test ads: a consent module, one
// initialisation, banner views and the interstitial and rewarded formats. Completions and events
// come from its own worker thread (AdScheduler) after the delays in its settings; work meant for
// the game goes through `RunOnMainThread`, the engine's main-thread queue. Nothing is drawn here:
// the game reads `Screen()` to draw the test ads and reports the player's answers back.
//
// The SDK is a service of the engine whose game uses it (`Install`, `Of`): it ends with that
// engine, after the engine's objects. Ending the SDK stops and joins its worker; handles it gave
// out stay safe to use and to destroy afterwards.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/ads/ads_settings.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/consent_information.h"
#include "sdk/ads/full_screen_ad.h"
#include "sdk/ads/sdk_state.h"

namespace orv::ads {

struct InitializationStatus {
  bool ready = true;
};

class AdsSdk {
 public:
  struct Options {
    std::shared_ptr<MainThreadQueue> mainQueue;  // the engine's
    AdScheduler::Clock clock = AdScheduler::Clock::Free;
    AdsSettings settings;
  };

  explicit AdsSdk(Options options);
  ~AdsSdk();
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // Makes the SDK of `engine` (its completions reach the game through the engine's main-thread
  // queue); an SDK already installed there stays and is returned. Main thread.
  static AdsSdk& Install(Engine& engine, AdScheduler::Clock clock, AdsSettings settings);
  // The SDK of `engine`, or null when it has none. Main thread.
  static AdsSdk* Of(const Engine& engine);

  // ---- settings (any thread) ----
  AdsSettings settings() const { return state_->Settings(); }
  void SetSettings(const AdsSettings& settings);
  bool Set(std::string_view name, std::string_view value, std::string& error);

  // ---- clock ----
  // Lockstep clock: once a frame, before the main-thread queue drains (see AdScheduler).
  void Advance(double seconds) { state_->scheduler->Advance(seconds); }
  double Now() const { return state_->Now(); }

  // ---- SDK ----
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool initialized() const;
  SdkCounts counts() const;
  // Runs `action` on the engine's main thread during the next frame; false once it has ended.
  bool RunOnMainThread(std::function<void()> action) const;
  ConsentInformation& consent() { return consent_; }
  std::shared_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size,
                                               AdPosition position);
  void LoadInterstitial(std::string unitId, const AdRequest& request,
                        InterstitialAd::LoadCompletion onLoaded);
  void LoadRewarded(std::string unitId, const AdRequest& request,
                    RewardedAd::LoadCompletion onLoaded);

  // ---- the screen (main thread: the game's test-ad overlay) ----
  AdScreen Screen() const;
  // The dialog's answer; the form's completion follows on the worker.
  void AnswerForm(bool consent);
  // The card's close button; false when the card may not close yet (or there is none).
  bool CloseFullScreenAd();

  const std::shared_ptr<SdkState>& state() const { return state_; }

 private:
  std::shared_ptr<SdkState> state_;
  ConsentInformation consent_;
};

}  // namespace orv::ads
