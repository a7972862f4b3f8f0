/*
 * Runs the game's ads from consent to reward. Awake keeps the first manager and starts a chain in
 * which each step leads to the next: consent update, consent form, SDK initialisation, then the
 * first loads and a banner asked for meanwhile. SDK handlers pass through guard_ and post work on
 * the manager's state to the main thread, where a handle is checked before use. A full-screen ad
 * that closes or fails to show leads to a fresh load, which drops the old one first.
 */
#include "ads/ad_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/app_signals.h"

namespace orv {

void AdManager::Reflect(FieldList& f) {
  f.Add("forceTestAds", forceTestAds);
  f.Add("androidBannerID", androidBannerID);
  f.Add("androidInterstitialID", androidInterstitialID);
  f.Add("androidRewardedID", androidRewardedID);
  f.Add("iosBannerID", iosBannerID);
  f.Add("iosInterstitialID", iosInterstitialID);
  f.Add("iosRewardedID", iosRewardedID);
}

void AdManager::DescribeState(StateList& state) {
  state.Add("isInstance", instance.Get() == this)
      .Add("sdk", sdk_ != nullptr)
      .Add("isInitialized", isInitialized)
      .Add("bannerRequested", bannerRequested)
      .Add("bannerView", bannerView != nullptr)
      .Add("interstitialAd", interstitialAd != nullptr)
      .Add("rewardedAd", rewardedAd != nullptr)
      .Add("rewardedReady", IsRewardedReady())
      .Add("privacyOptionsRequired", PrivacyOptionsRequired())
      .Add("bannerID", BannerID())
      .Add("interstitialID", InterstitialID())
      .Add("rewardedID", RewardedID())
      .Add("musicTaken", audioFocus_.musicTaken());
}

// ---------------------------------------------------------------- lifecycle

void AdManager::Awake() {
  // A later copy leaves before sdk_ is set, so its Update does nothing and it starts no consent
  // flow of its own.
  if (instance && instance.Get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  // Set before the consent request below, because handlers on the worker thread copy this handle
  // to reach the manager later.
  self_ = this;
  DontDestroyOnLoad(gameObject());
  sdk_ = ads::AdsSdk::Of(*engine());
  RequestConsentAndInitialize();
}

void AdManager::Update() {
  if (!sdk_) return;
  // Called with no card up as well: the frame that first finds the card gone is the one that
  // settles the held music.
  audioFocus_.Update(sdk_->Screen().card != ads::AdScreen::Card::None,
                     AppSignals::Of(*engine()).focused());
}

void AdManager::OnDestroy() {
  // From here no SDK handler runs on this manager (a running one is waited for).
  guard_.Close();
  // With handlers shut out, the ads can be destroyed without a close or failure callback asking
  // for a new load.
  if (bannerView) bannerView->Destroy();
  if (interstitialAd) interstitialAd->Destroy();
  if (rewardedAd) rewardedAd->Destroy();
  bannerView.reset();
  interstitialAd.reset();
  rewardedAd.reset();
}

// ---------------------------------------------------------------- identifiers

AdManager::Platform AdManager::CurrentPlatform() {
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__) && defined(ORVANTA_IOS)
  return Platform::Ios;
#else
  return Platform::Other;
#endif
}

// Only iOS is tested for, so the other two platforms share the last line: Other with useTestAds
// true yields testAndroid, and with it false yields android. An empty identifier is passed on as
// it is.
std::string AdManager::Pick(std::string_view testAndroid, std::string_view android,
                            std::string_view testIos, std::string_view ios, bool useTestAds,
                            Platform platform) {
  if (platform == Platform::Ios) return std::string(useTestAds ? testIos : ios);
  return std::string(useTestAds ? testAndroid : android);
}

std::string AdManager::BannerID() const {
  return Pick(TestAndroidBanner, androidBannerID, TestIosBanner, iosBannerID, UseTestAds(),
              CurrentPlatform());
}

std::string AdManager::InterstitialID() const {
  return Pick(TestAndroidInterstitial, androidInterstitialID, TestIosInterstitial,
              iosInterstitialID, UseTestAds(), CurrentPlatform());
}

std::string AdManager::RewardedID() const {
  return Pick(TestAndroidRewarded, androidRewardedID, TestIosRewarded, iosRewardedID, UseTestAds(),
              CurrentPlatform());
}

// ---------------------------------------------------------------- consent, then initialisation

void AdManager::PostToSelf(void (AdManager::*action)()) {
  // The action runs later, outside guard_, so the lambda carries a handle rather than this; if the
  // manager is gone by then, Get() gives null and the action is dropped.
  const Ref<AdManager> self = self_;
  sdk_->RunOnMainThread([self, action] {
    if (AdManager* m = self.Get()) (m->*action)();
  });
}

void AdManager::RequestConsentAndInitialize() {
  if (!sdk_) return;
  sdk_->consent().Update(
      {}, guard_.Wrap([this](std::optional<ads::AdError> e) { OnConsentInfoUpdated(e); }));
}

void AdManager::OnConsentInfoUpdated(const std::optional<ads::AdError>& error) {
  // A failed update does not end the chain: the form step still runs, and CanRequestAds has the
  // last word in OnConsentFormDone.
  if (error) Log::Warning("Consent info update failed: " + error->message);
  sdk_->consent().LoadAndShowConsentFormIfRequired(
      guard_.Wrap([this](std::optional<ads::AdError> e) { OnConsentFormDone(e); }));
}

void AdManager::OnConsentFormDone(const std::optional<ads::AdError>& error) {
  // A form error is only logged too. When requests are not allowed the chain stops here,
  // isInitialized stays false and no ad is loaded.
  if (error) Log::Warning("Consent form failed: " + error->message);
  // The initialisation reads and sets main-thread state, so it runs there.
  if (sdk_->consent().CanRequestAds()) PostToSelf(&AdManager::InitializeAds);
}

void AdManager::InitializeAds() {
  if (isInitialized || !sdk_) return;
  // The status is not looked at: the SDK is ready when it calls back.
  sdk_->Initialize(guard_.Wrap(
      [this](const ads::InitializationStatus&) { PostToSelf(&AdManager::OnInitialized); }));
}

void AdManager::OnInitialized() {
  isInitialized = true;
  LoadInterstitial();
  LoadRewarded();
  if (bannerRequested) ShowAdmobBanner();
}

// ---------------------------------------------------------------- banner

void AdManager::ShowAdmobBanner() {
  // The wish is recorded even before initialisation: a request at that point shows nothing, and
  // OnInitialized repeats the call once isInitialized is true.
  bannerRequested = true;
  if (!isInitialized) return;  // shown when the initialisation completes
  if (!bannerView) {
    bannerView = sdk_->CreateBannerView(BannerID(), ads::AdSize::Banner(), ads::AdPosition::Bottom);
    bannerView->SetOnLoadFailed(guard_.Wrap([](const ads::AdError& e) {
      Log::Warning("Banner failed to load: " + e.message);  // no retry: later requests only show
    }));
    bannerView->LoadAd(ads::AdRequest{});
  }
  bannerView->Show();
}

void AdManager::HideAdmobBanner() {
  // Clearing the flag also withdraws a request made before initialisation, when there is no view
  // to hide yet.
  bannerRequested = false;
  if (bannerView) bannerView->Hide();
}

// ---------------------------------------------------------------- interstitial

void AdManager::LoadInterstitial() {
  if (!sdk_) return;
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  sdk_->LoadInterstitial(
      InterstitialID(), ads::AdRequest{},
      guard_.Wrap([this](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> e) {
        if (!ad || e) {
          Log::Warning("Interstitial failed to load: " + (e ? e->FullText() : std::string()));
          return;  // no retry: the next show request loads
        }
        // This is the worker thread, so interstitialAd is not touched here; the captured shared
        // pointer keeps the new ad alive until the main thread takes it.
        const Ref<AdManager> self = self_;
        sdk_->RunOnMainThread([self, ad] {
          if (AdManager* m = self.Get()) m->HoldInterstitial(ad);
        });
      }));
}

void AdManager::HoldInterstitial(std::shared_ptr<ads::InterstitialAd> ad) {
  interstitialAd = std::move(ad);
  // Either ending leads to a reload. It is posted rather than called here because LoadInterstitial
  // belongs on the main thread and destroys this very ad, whose handler is still running.
  interstitialAd->SetOnAdFullScreenContentClosed(
      guard_.Wrap([this] { PostToSelf(&AdManager::LoadInterstitial); }));
  interstitialAd->SetOnAdFullScreenContentFailed(
      guard_.Wrap([this](const ads::AdError&) { PostToSelf(&AdManager::LoadInterstitial); }));
}

void AdManager::ShowAdmobInterstitial() {
  // Having an ad is not enough: one that cannot be shown falls through and is replaced by the load
  // below.
  if (interstitialAd && interstitialAd->CanShowAd()) {
    interstitialAd->Show();
    return;
  }
  if (isInitialized) LoadInterstitial();  // nothing now; a later request shows it
}

// ---------------------------------------------------------------- rewarded

void AdManager::LoadRewarded() {
  if (!sdk_) return;
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  sdk_->LoadRewarded(
      RewardedID(), ads::AdRequest{},
      guard_.Wrap([this](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> e) {
        if (!ad || e) {
          Log::Warning("Rewarded ad failed to load: " + (e ? e->FullText() : std::string()));
          return;
        }
        const Ref<AdManager> self = self_;
        sdk_->RunOnMainThread([self, ad] {
          if (AdManager* m = self.Get()) m->HoldRewarded(ad);
        });
      }));
}

void AdManager::HoldRewarded(std::shared_ptr<ads::RewardedAd> ad) {
  rewardedAd = std::move(ad);
  rewardedAd->SetOnAdFullScreenContentClosed(
      guard_.Wrap([this] { PostToSelf(&AdManager::LoadRewarded); }));
  rewardedAd->SetOnAdFullScreenContentFailed(
      guard_.Wrap([this](const ads::AdError&) { PostToSelf(&AdManager::LoadRewarded); }));
}

bool AdManager::IsRewardedReady() const { return rewardedAd && rewardedAd->CanShowAd(); }

// True means the ad was started, not that the reward was earned: closing it early leaves
// onRewarded uncalled.
bool AdManager::ShowAdmobRewardVideo(std::function<void()> onRewarded) {
  if (!IsRewardedReady()) {
    if (isInitialized) LoadRewarded();
    return false;  // onRewarded is never called for this request
  }
  rewardedAd->Show(guard_.Wrap([this, onRewarded = std::move(onRewarded)](const ads::Reward&) {
    // The kind and amount are not looked at. The action runs in the next frame, on the main
    // thread, and only while this manager (and so the process's ads) still exists.
    const Ref<AdManager> self = self_;
    sdk_->RunOnMainThread([self, onRewarded] {
      if (self && onRewarded) onRewarded();
    });
  }));
  return true;
}

// ---------------------------------------------------------------- privacy options

void AdManager::ShowPrivacyOptions() {
  if (!sdk_) return;
  sdk_->consent().ShowPrivacyOptionsForm(guard_.Wrap([](std::optional<ads::AdError> e) {
    if (e) Log::Warning("Privacy options form failed: " + e->message);
  }));
}

bool AdManager::PrivacyOptionsRequired() const {
  return sdk_ && sdk_->consent().privacyOptionsRequirementStatus() ==
                     ads::PrivacyOptionsRequirementStatus::Required;
}

bool AdManager::HandleBackKey() {
  if (!sdk_) return false;
  // One snapshot serves both tests. The form is looked at first, so with a form and a card up
  // together the key is swallowed and the card stays.
  const ads::AdScreen screen = sdk_->Screen();
  if (screen.form != ads::AdScreen::Form::None) return true;
  if (screen.card == ads::AdScreen::Card::None) return false;
  // The key is consumed whether or not the card agrees to close, so a back press during its
  // countdown does not reach the game.
  sdk_->CloseFullScreenAd();
  return true;
}

}  // namespace orv
