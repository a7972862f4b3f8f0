// SdkState: the SDK's shared inside: settings, consent, what is on screen, the worker and the
// main-thread queue. The SDK object and every handle it gives out (banner views, loaded ads, the
// consent module) share it, so a handle that outlives the SDK finds a stopped worker instead of
// freed memory. Everything here is guarded by `mutex`; handlers are always called without it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/main_thread_queue.h"
#include "sdk/ads/ad_error.h"
#include "sdk/ads/ad_scheduler.h"
#include "sdk/ads/ad_screen.h"
#include "sdk/ads/ads_settings.h"

namespace orv::ads {

class BannerView;
class FullScreenAd;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// How often each request reached the SDK (tests and the console look at them).
struct SdkCounts {
  int consentUpdates = 0;
  int initializations = 0;
  int bannerLoads = 0;
  int interstitialLoads = 0;
  int rewardedLoads = 0;
};

struct SdkState {
  SdkState(std::shared_ptr<MainThreadQueue> queue, AdScheduler::Clock clock)
      : mainQueue(std::move(queue)), scheduler(std::make_shared<AdScheduler>(clock)) {}

  const std::shared_ptr<MainThreadQueue> mainQueue;
  const std::shared_ptr<AdScheduler> scheduler;

  mutable std::mutex mutex;
  AdsSettings settings;
  bool initialized = false;
  ConsentStatus consent = ConsentStatus::Unknown;
  AdScreen::Form form = AdScreen::Form::None;
  std::function<void(std::optional<AdError>)> formDismissed;  // the shown form's handler
  const BannerView* shownBanner = nullptr;
  FullScreenAd* shownAd = nullptr;
  SdkCounts counts;

  // Copies of the settings and the clock, each under the lock.
  AdsSettings Settings() const {
    std::lock_guard lock(mutex);
    return settings;
  }
  double Now() const { return scheduler->Now(); }
  void After(double seconds, const void* owner, std::function<void()> task) {
    scheduler->After(seconds, owner, std::move(task));
  }
};

}  // namespace orv::ads
