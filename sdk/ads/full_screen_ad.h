// Full-screen formats: InterstitialAd and RewardedAd.
//
// `Load` fetches one ad on the SDK's worker and calls its completion there, once, with the ad or
// with an error. A loaded ad can be shown once: the card covers the screen with a countdown; an
// interstitial can be closed when the countdown ends, a rewarded ad at any time, and it reports
// its reward (on the worker) when the countdown ends. After the card closes, or when showing
// fails, the closed or failed event follows on the worker. `Destroy` (also the destructor) takes
// the ad off the screen and drops every event still to come.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/banner_view.h"
#include "sdk/ads/sdk_state.h"

namespace orv::ads {

struct Reward {
  std::string type = "reward";
  int amount = 1;
};

class FullScreenAd {
 public:
  enum class Format { Interstitial, Rewarded };

  FullScreenAd(std::shared_ptr<SdkState> state, Format format, std::string unitId);
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  Format format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  // Loaded, not yet shown and not destroyed.
  bool CanShowAd() const;
  void Destroy();
  // Handlers are called on the worker.
  void SetOnAdFullScreenContentClosed(std::function<void()> handler);
  void SetOnAdFullScreenContentFailed(std::function<void(const AdError&)> handler);

  // The card's close button (AdsSdk::CloseFullScreenAd); false when it may not close yet.
  bool CloseLocked(double now);
  // The card's state for the screen, under the SDK's lock.
  void DescribeLocked(double now, AdScreen& screen) const;

 protected:
  void ShowAd(std::function<void(const Reward&)> onReward);

 private:
  enum class Stage { Loaded, Showing, Closed, Failed, Destroyed };
  void Fail(AdError error, double delay);
  void Earn();
  double RemainingLocked(double now) const;

  std::shared_ptr<SdkState> state_;
  const Format format_;
  const std::string unitId_;
  // Guarded by state_->mutex.
  Stage stage_ = Stage::Loaded;
  double shownAt_ = 0;
  double countdown_ = 0;
  bool rewardEarned_ = false;
  std::function<void()> onClosed_;
  std::function<void(const AdError&)> onFailed_;
  std::function<void(const Reward&)> onReward_;
};

class InterstitialAd : public FullScreenAd {
 public:
  using LoadCompletion =
      std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  using FullScreenAd::FullScreenAd;
  static void Load(const std::shared_ptr<SdkState>& state, std::string unitId,
                   const AdRequest& request, LoadCompletion onLoaded);
  void Show() { ShowAd(nullptr); }
};

class RewardedAd : public FullScreenAd {
 public:
  using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  using FullScreenAd::FullScreenAd;
  static void Load(const std::shared_ptr<SdkState>& state, std::string unitId,
                   const AdRequest& request, LoadCompletion onLoaded);
  // `onReward` is called on the worker when the user has earned the reward.
  void Show(std::function<void(const Reward&)> onReward) { ShowAd(std::move(onReward)); }
};

}  // namespace orv::ads
