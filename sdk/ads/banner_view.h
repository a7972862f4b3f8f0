// BannerView: one banner of a fixed size at a fixed place. `Load` fetches a banner on the SDK's
// worker (a failure calls the load-failed handler there); `Show` and `Hide` put the view on and
// off the screen and keep it for later. The view shows only once a banner has loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/sdk_state.h"

namespace orv::ads {

struct AdRequest {};

struct AdSize {
  int width = 320;  // density-independent pixels
  int height = 50;
  static AdSize Banner() { return AdSize{320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  BannerView(std::shared_ptr<SdkState> state, std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Called on the worker when a load fails.
  void SetOnLoadFailed(std::function<void(const AdError&)> handler);
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  // Guarded by the SDK's lock.
  int loadCount() const;
  bool loaded() const;

 private:
  void UpdateScreenLocked();

  std::shared_ptr<SdkState> state_;
  const std::string unitId_;
  const AdSize size_;
  const AdPosition position_;
  // Guarded by state_->mutex.
  std::function<void(const AdError&)> onLoadFailed_;
  bool loaded_ = false;
  bool visible_ = true;  // a new view shows as soon as it has a banner, as on a phone
  bool destroyed_ = false;
  int loadCount_ = 0;
};

}  // namespace orv::ads
