/*
 * Implements a banner whose loads finish later on the worker, while show, hide and destroy act at
 * once. Each change to the loaded, visible or destroyed flag goes through UpdateScreenLocked,
 * which works out who holds the shared shownBanner slot. Load tasks capture a raw this, so Destroy
 * has to remove them before the object goes.
 */
#include "sdk/ads/banner_view.h"

namespace orv::ads {

BannerView::BannerView(std::shared_ptr<SdkState> state, std::string unitId, AdSize size,
                       AdPosition position)
    : state_(std::move(state)), unitId_(std::move(unitId)), size_(size), position_(position) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::SetOnLoadFailed(std::function<void(const AdError&)> handler) {
  std::lock_guard lock(state_->mutex);
  onLoadFailed_ = std::move(handler);
}

void BannerView::LoadAd(const AdRequest&) {
  double delay = 0;
  {
    std::lock_guard lock(state_->mutex);
    if (destroyed_) return;
    ++loadCount_;
    ++state_->counts.bannerLoads;
    delay = state_->settings.loadDelay;
  }
  state_->After(delay, this, [this] {
    std::function<void(const AdError&)> failed;
    AdError error;
    {
      std::lock_guard lock(state_->mutex);
      if (destroyed_) return;
      // The error setting is read when the load finishes, so a change made during the delay still
      // counts.
      if (state_->settings.bannerLoadError.empty()) {
        loaded_ = true;
        UpdateScreenLocked();
        return;
      }
      error = AdError{2, "ads", state_->settings.bannerLoadError};
      failed = onLoadFailed_;
    }
    if (failed) failed(error);
  });
}

void BannerView::Show() {
  std::lock_guard lock(state_->mutex);
  visible_ = true;
  UpdateScreenLocked();
}

void BannerView::Hide() {
  std::lock_guard lock(state_->mutex);
  visible_ = false;
  UpdateScreenLocked();
}

void BannerView::Destroy() {
  {
    std::lock_guard lock(state_->mutex);
    if (destroyed_) return;
    destroyed_ = true;
    UpdateScreenLocked();
  }
  // Called after unlocking, because Forget may wait for a load task that itself needs the mutex.
  state_->scheduler->Forget(this);
}

int BannerView::loadCount() const {
  std::lock_guard lock(state_->mutex);
  return loadCount_;
}

bool BannerView::loaded() const {
  std::lock_guard lock(state_->mutex);
  return loaded_;
}

void BannerView::UpdateScreenLocked() {
  const bool on = loaded_ && visible_ && !destroyed_;
  // A banner clears the slot only if it holds it: if B has replaced A, hiding A leaves B shown.
  if (on)
    state_->shownBanner = this;
  else if (state_->shownBanner == this)
    state_->shownBanner = nullptr;
}

}  // namespace orv::ads
