// AdManager: the game's one gateway to advertisements and the privacy-consent module.
//
// The first ad manager created becomes `admanagerInstance`, survives scene loads (it sits at a
// scene root, so nothing else goes with it) and runs the consent flow once: consent update, the
// consent form when the user must answer it, then the SDK's initialisation when ads may be
// requested. From then on it keeps one interstitial and one rewarded ad loaded, shows the banner
// when asked, and hands rewards to the caller on the main thread. Later copies (a reloaded
// scene brings one) destroy their own object at once.
//
// Threads: the SDK calls back on its worker thread. Handlers there only log, start the next
// consent step, or post the rest to the main-thread queue; every field below is read and written
// on the main thread only. All handlers go through `guard_`, closed when the manager is
// destroyed, so no SDK callback reaches it afterwards. With no SDK in the process (some tests)
// it behaves as if consent never allowed ads.
//
// While a full-screen ad is on screen the game's music is held, and goes on after it
// (AdAudioFocus).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_audio_focus.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/ads/ads_sdk.h"
#include "sdk/ads/callback_guard.h"

namespace orv {

class AdManager : public Component {
  ORV_COMPONENT(AdManager)

 public:
  enum class Platform { Android, Ios, Other };

  // The process's ad manager; null until one exists (or once it is gone).
  static AdManager* admanagerInstance() { return instance.Get(); }

  bool forceTestAds = false;  // test identifiers even in a release build
  static constexpr bool TestBuild = true;
  // Android ad unit IDs
  std::string androidBannerID;
  std::string androidInterstitialID;
  std::string androidRewardedID;
  // iOS ad unit IDs
  std::string iosBannerID;
  std::string iosInterstitialID;
  std::string iosRewardedID;
  // The test identifiers of the ad network (the SDK substitute's own).
  static constexpr std::string_view TestAndroidBanner = "test/android/banner";
  static constexpr std::string_view TestAndroidInterstitial = "test/android/interstitial";
  static constexpr std::string_view TestAndroidRewarded = "test/android/rewarded";
  static constexpr std::string_view TestIosBanner = "test/ios/banner";
  static constexpr std::string_view TestIosInterstitial = "test/ios/interstitial";
  static constexpr std::string_view TestIosRewarded = "test/ios/rewarded";

  std::shared_ptr<ads::BannerView> bannerView;  // created by the first request after init
  std::shared_ptr<ads::InterstitialAd> interstitialAd;
  std::shared_ptr<ads::RewardedAd> rewardedAd;
  bool isInitialized = false;
  bool bannerRequested = false;

  void Reflect(FieldList& f) override;
  void DescribeState(StateList& state) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void ShowAdmobBanner();
  void HideAdmobBanner();
  // Shows the held interstitial when it can be shown; else starts a load once initialised.
  void ShowAdmobInterstitial();
  bool IsRewardedReady() const;
  // Shows a rewarded ad when one is ready and calls `onRewarded` (if given) on the main thread
  // once its reward is earned; returns false, and starts a load once initialised, otherwise.
  bool ShowAdmobRewardVideo(std::function<void()> onRewarded);
  void ShowPrivacyOptions();
  bool PrivacyOptionsRequired() const;
  // The back key goes to an ad or a consent form on screen before the game, as on a phone:
  // it closes a card that may close (a rewarded one early, for no reward) and does nothing while
  // a form waits for its answer. True when the key was the ad's.
  bool HandleBackKey();

  // testAndroid / android (or the iOS pair) by platform: the test one when test ads are used.
  // Builds for other platforms use the Android pair.
  static std::string Pick(std::string_view testAndroid, std::string_view android,
                          std::string_view testIos, std::string_view ios, bool useTestAds,
                          Platform platform);
  static Platform CurrentPlatform();

  // A full-screen ad holds the music it owes back.
  bool musicTaken() const { return audioFocus_.musicTaken(); }

  // The SDK this manager talks to (null: none in this process).
  ads::AdsSdk* sdk() const { return sdk_; }

 private:
  static inline Ref<AdManager> instance;  // read through admanagerInstance()
  bool UseTestAds() const { return TestBuild || forceTestAds; }
  std::string BannerID() const;
  std::string InterstitialID() const;
  std::string RewardedID() const;

  void RequestConsentAndInitialize();
  void InitializeAds();
  void OnInitialized();
  void LoadInterstitial();
  void LoadRewarded();
  void HoldInterstitial(std::shared_ptr<ads::InterstitialAd> ad);
  void HoldRewarded(std::shared_ptr<ads::RewardedAd> ad);
  // Worker thread: the consent steps' completions.
  void OnConsentInfoUpdated(const std::optional<ads::AdError>& error);
  void OnConsentFormDone(const std::optional<ads::AdError>& error);
  // Worker thread: runs `action` on this manager on the main thread, if it still exists then.
  void PostToSelf(void (AdManager::*action)());

  ads::AdsSdk* sdk_ = nullptr;
  Ref<AdManager> self_;  // set on the main thread before any handler can run
  ads::CallbackGuard guard_;
  AdAudioFocus audioFocus_;  // the music is held while a full-screen ad is up
};

}  // namespace orv
