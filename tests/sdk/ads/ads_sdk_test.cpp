// The SDK substitute's operations as the ad manager relies on them: consent, initialisation,
// loads with every outcome, full-screen cards with their countdowns, events and rewards, the
// banner view, and handles that outlive their SDK.
#include "sdk/ads/ads_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../../support/ads_rig.h"
#include "engine/core/platform_threads.h"

namespace orv::ads {
namespace {

using test::AdsRig;
using test::InstantAds;

// Members are built in this order and depend on it: the rig needs the engine, sdk refers to the
// rig's SDK, and main holds the thread that runs the test, for callbacks to compare their own
// with. gtest makes a new fixture for each test, so a setting changed in one does not reach the
// next.
struct SdkTest : ::testing::Test {
  Engine engine;
  AdsRig rig{engine};
  AdsSdk& sdk = *rig.sdk;
  std::thread::id main = std::this_thread::get_id();

  void Settings(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (auto& [k, v] : values) {
      std::string error;
      ASSERT_TRUE(sdk.Set(k, v, error)) << error;
    }
  }
  // Initialize only starts the work, and the frame after it lets it finish. A load asked for
  // before that fails with code 0, so tests that need an ad call this first.
  void Init() {
    sdk.Initialize(nullptr);
    rig.Frames(1);
  }
};

// ---- consent ----

TEST_F(SdkTest, ConsentNotRequiredCompletesWithoutAFormAndAllowsAds) {
  // Two layers: the outer optional tells whether the callback ran, the inner one carries its
  // error. Success is an outer value holding an empty inner one, which a single optional could not
  // tell from a callback that never came.
  std::optional<std::optional<AdError>> update, form;
  std::atomic<bool> offMain{true};
  sdk.consent().Update({}, [&](std::optional<AdError> e) {
    offMain = std::this_thread::get_id() != main;
    update = e;
  });
  EXPECT_EQ(sdk.consent().privacyOptionsRequirementStatus(),
            PrivacyOptionsRequirementStatus::Unknown);
  rig.Frames(1);
  ASSERT_TRUE(update.has_value());
  EXPECT_FALSE(update->has_value());
  EXPECT_EQ(offMain.load(), PlatformThreads);
  sdk.consent().LoadAndShowConsentFormIfRequired([&](std::optional<AdError> e) { form = e; });
  rig.Frames(1);
  ASSERT_TRUE(form.has_value());
  EXPECT_FALSE(form->has_value());
  EXPECT_EQ(sdk.Screen().form, AdScreen::Form::None);
  EXPECT_TRUE(sdk.consent().CanRequestAds());
  EXPECT_EQ(sdk.consent().privacyOptionsRequirementStatus(),
            PrivacyOptionsRequirementStatus::NotRequired);
}

TEST_F(SdkTest, RequiredConsentShowsTheDialogUntilAnswered) {
  Settings({{"consentRequired", "true"}});
  sdk.consent().Update({}, nullptr);
  rig.Frames(1);
  EXPECT_FALSE(sdk.consent().CanRequestAds());
  int done = 0;
  // Ten frames pass with the dialog up and no completion, because it waits for AnswerForm. The
  // completion then needs one more frame, and done shows that it came once.
  sdk.consent().LoadAndShowConsentFormIfRequired([&](std::optional<AdError> e) {
    EXPECT_FALSE(e);
    ++done;
  });
  rig.Frames(10);
  EXPECT_EQ(sdk.Screen().form, AdScreen::Form::Consent);
  EXPECT_EQ(done, 0);
  sdk.AnswerForm(true);
  rig.Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(sdk.Screen().form, AdScreen::Form::None);
  EXPECT_TRUE(sdk.consent().CanRequestAds());
  EXPECT_EQ(sdk.consent().privacyOptionsRequirementStatus(),
            PrivacyOptionsRequirementStatus::Required);

  // The privacy options reuse the dialog and complete when it is dismissed.
  done = 0;
  sdk.consent().ShowPrivacyOptionsForm([&](std::optional<AdError> e) {
    EXPECT_FALSE(e);
    ++done;
  });
  EXPECT_EQ(sdk.Screen().form, AdScreen::Form::PrivacyOptions);
  sdk.AnswerForm(false);
  rig.Frames(1);
  EXPECT_EQ(done, 1);
}

TEST_F(SdkTest, ConsentFailuresReportTheirMessages) {
  struct Case {
    const char* setting;
    const char* message;
    bool requireFirst;
    int step;  // 0 update, 1 form, 2 privacy options
  };
  // The later rows need the steps before their own to succeed. The form error needs an Update that
  // found consent required, and the privacy error needs the consent form answered as well, so step
  // 2 runs update, form and answer before the call under test.
  for (const Case& c : {Case{"consentUpdateError", "offline", false, 0},
                        Case{"consentFormError", "form broke", true, 1},
                        Case{"privacyFormError", "privacy broke", true, 2}}) {
    SCOPED_TRACE(c.setting);
    Engine e;
    AdsRig r(e);
    std::string err;
    ASSERT_TRUE(r.sdk->Set(c.setting, c.message, err));
    if (c.requireFirst) {
      ASSERT_TRUE(r.sdk->Set("consentRequired", "true", err));
    }
    std::optional<AdError> got;
    auto keep = [&](std::optional<AdError> x) { got = x; };
    if (c.step > 0) {
      r.sdk->consent().Update({}, nullptr);
      r.Frames(1);
    }
    if (c.step == 2) {
      r.sdk->consent().LoadAndShowConsentFormIfRequired(nullptr);
      r.sdk->AnswerForm(true);
      r.Frames(1);
    }
    if (c.step == 0) r.sdk->consent().Update({}, keep);
    if (c.step == 1) r.sdk->consent().LoadAndShowConsentFormIfRequired(keep);
    if (c.step == 2) r.sdk->consent().ShowPrivacyOptionsForm(keep);
    r.Frames(1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->message, c.message);
    EXPECT_EQ(r.sdk->Screen().form, AdScreen::Form::None);
  }
}

// ---- initialisation, main-thread queue ----

TEST_F(SdkTest, InitialisesOnceOnTheWorkerAndRunsMainThreadActionsInTheNextFrame) {
  // Against a delay of 0.5 s the two checks stand at 0.4 s and 0.4 + 0.2 = 0.6 s, one on each side
  // of the end.
  Settings({{"initDelay", "0.5"}});
  std::atomic<int> completions{0};
  sdk.Initialize([&](const InitializationStatus&) { ++completions; });
  rig.Seconds(0.4);
  EXPECT_FALSE(sdk.initialized());
  rig.Seconds(0.2);
  EXPECT_TRUE(sdk.initialized());
  EXPECT_EQ(completions.load(), 1);

  bool ranOnMain = false;
  // The return value says the action was accepted, not that it ran. It is queued even when the
  // caller is already on the main thread, and the next frame runs it.
  ASSERT_TRUE(sdk.RunOnMainThread([&] { ranOnMain = std::this_thread::get_id() == main; }));
  EXPECT_FALSE(ranOnMain);
  rig.Frames(1);
  EXPECT_TRUE(ranOnMain);
}

// ---- loads ----

TEST_F(SdkTest, LoadOutcomesGiveTheAdOrAnErrorWithItsFullText) {
  struct Case {
    const char* outcome;
    bool init;
    bool filled;
    const char* fullText;
  };
  // The last row asks for a fill without initialising and still gets code 0, so the missing
  // initialisation outranks the configured outcome.
  for (const Case& c :
       {Case{"fill", true, true, ""},
        Case{"nofill", true, false, "Code: 3, Message: No fill., Domain: ads"},
        Case{"error", true, false, "Code: 2, Message: Network error., Domain: ads"},
        Case{"fill", false, false, "Code: 0, Message: The SDK is not initialised., Domain: ads"}}) {
    SCOPED_TRACE(std::string(c.outcome) + (c.init ? "" : " before init"));
    Engine e;
    AdsRig r(e);
    std::string err;
    ASSERT_TRUE(r.sdk->Set("interstitialLoad", c.outcome, err));
    ASSERT_TRUE(r.sdk->Set("rewardedLoad", c.outcome, err));
    if (c.init) {
      r.sdk->Initialize(nullptr);
      r.Frames(1);
    }
    int calls = 0;
    std::shared_ptr<InterstitialAd> inter;
    std::shared_ptr<RewardedAd> rewarded;
    std::optional<AdError> interError, rewardedError;
    r.sdk->LoadInterstitial("unit-i", {}, [&](auto ad, auto error) {
      ++calls;
      inter = ad;
      interError = error;
    });
    r.sdk->LoadRewarded("unit-r", {}, [&](auto ad, auto error) {
      ++calls;
      rewarded = ad;
      rewardedError = error;
    });
    r.Frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(inter != nullptr, c.filled);
    EXPECT_EQ(rewarded != nullptr, c.filled);
    EXPECT_EQ(interError ? interError->FullText() : "", c.fullText);
    EXPECT_EQ(rewardedError ? rewardedError->FullText() : "", c.fullText);
    if (c.filled) {
      EXPECT_TRUE(inter->CanShowAd());
      EXPECT_EQ(inter->unitId(), "unit-i");
    }
  }
}

// ---- full-screen cards ----

template <class Ad>
std::shared_ptr<Ad> LoadOne(AdsRig& rig, bool) {
  // Stays null when no ad arrives. keep writes to this local by reference, so the load has to
  // finish within the single frame below, before the function returns.
  std::shared_ptr<Ad> out;
  auto keep = [&](std::shared_ptr<Ad> ad, std::optional<AdError>) { out = ad; };
  if constexpr (std::is_same_v<Ad, RewardedAd>)
    rig.sdk->LoadRewarded("r", {}, keep);
  else
    rig.sdk->LoadInterstitial("i", {}, keep);
  rig.Frames(1);
  return out;
}

// The countdown lasts 1 s: after 0.5 s about 0.5 s remain, and after 0.5 + 0.55 = 1.05 s the card
// may close. Until then CloseFullScreenAd returns false and leaves the card up.
TEST_F(SdkTest, InterstitialClosesOnlyAfterItsCountdownThenReportsClosedOnce) {
  Init();
  auto ad = LoadOne<InterstitialAd>(rig, false);
  ASSERT_TRUE(ad);
  std::atomic<int> closed{0};
  std::atomic<bool> closedOffMain{false};
  ad->SetOnAdFullScreenContentClosed([&] {
    closedOffMain = std::this_thread::get_id() != main;
    ++closed;
  });
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  AdScreen s = sdk.Screen();
  EXPECT_EQ(s.card, AdScreen::Card::Interstitial);
  EXPECT_FALSE(s.cardCanClose);
  EXPECT_FALSE(sdk.CloseFullScreenAd());
  rig.Seconds(0.5);
  EXPECT_NEAR(sdk.Screen().cardRemaining, 0.5, 0.02);
  rig.Seconds(0.55);
  EXPECT_TRUE(sdk.Screen().cardCanClose);
  EXPECT_TRUE(sdk.CloseFullScreenAd());
  EXPECT_EQ(sdk.Screen().card, AdScreen::Card::None);
  // The card is gone at once, but the closed event comes from the worker where there are threads,
  // so it gets frames to arrive in. The second one gives a repeated event the chance to be
  // counted.
  rig.Frames(2);
  EXPECT_EQ(closed.load(), 1);
  EXPECT_EQ(closedOffMain.load(), PlatformThreads);
  EXPECT_FALSE(ad->CanShowAd());  // an ad shows once
}

TEST_F(SdkTest, RewardComesWhenTheCountdownEndsAndNotWhenClosedEarlyOrWithheld) {
  struct Case {
    const char* name;
    bool closeEarly;
    bool withheld;
    int rewards;
  };
  // The rows either close at 0.5 s or watch on to 0.5 + 0.7 = 1.2 s, past the end of the
  // countdown. The row closed early also runs to 1.2 s, so a reward still waiting after the close
  // would be counted.
  for (const Case& c : {Case{"watched", false, false, 1}, Case{"closed early", true, false, 0},
                        Case{"withheld", false, true, 0}}) {
    SCOPED_TRACE(c.name);
    Engine e;
    AdsRig r(e);
    std::string err;
    ASSERT_TRUE(r.sdk->Set("rewardWithheld", c.withheld ? "true" : "false", err));
    r.sdk->Initialize(nullptr);
    r.Frames(1);
    auto ad = LoadOne<RewardedAd>(r, true);
    ASSERT_TRUE(ad);
    std::atomic<int> rewards{0}, closed{0};
    ad->SetOnAdFullScreenContentClosed([&] { ++closed; });
    ad->Show([&](const Reward&) { ++rewards; });
    EXPECT_TRUE(r.sdk->Screen().cardCanClose);  // a rewarded card may always close
    r.Seconds(0.5);
    if (c.closeEarly) {
      EXPECT_TRUE(r.sdk->CloseFullScreenAd());
    }
    r.Seconds(0.7);
    EXPECT_EQ(rewards.load(), c.rewards);
    if (!c.closeEarly) {
      EXPECT_EQ(r.sdk->Screen().rewardEarned, c.rewards == 1);
      EXPECT_EQ(closed.load(), 0);  // the reward does not wait for the close, nor close the card
      EXPECT_TRUE(r.sdk->CloseFullScreenAd());
      r.Frames(1);
    }
    EXPECT_EQ(closed.load(), 1);
  }
}

TEST_F(SdkTest, ShowFailureReportsTheFailedEventAndShowsNothing) {
  Settings({{"interstitialShowFails", "true"}});
  Init();
  auto ad = LoadOne<InterstitialAd>(rig, false);
  std::atomic<int> failed{0};
  // The failure comes as an event and not as a return value, so the handler is set before Show and
  // one frame is allowed for the event to arrive.
  ad->SetOnAdFullScreenContentFailed([&](const AdError& e) {
    EXPECT_EQ(e.message, "The ad failed to show.");
    ++failed;
  });
  ad->Show();
  EXPECT_EQ(sdk.Screen().card, AdScreen::Card::None);
  rig.Frames(1);
  EXPECT_EQ(failed.load(), 1);
}

TEST_F(SdkTest, DestroyedAdsAndEndedSdksCallNothingMore) {
  Init();
  auto ad = LoadOne<RewardedAd>(rig, true);
  std::atomic<int> calls{0};
  ad->SetOnAdFullScreenContentClosed([&] { ++calls; });
  ad->Show([&](const Reward&) { ++calls; });
  // Destroy takes the card down while it is still counting. The 2 s that follow outlast the
  // countdown, so calls would rise if the reward or the closed event were still pending.
  ad->Destroy();
  EXPECT_EQ(sdk.Screen().card, AdScreen::Card::None);
  rig.Seconds(2);
  EXPECT_EQ(calls.load(), 0);

  // A handle that outlives its SDK: safe to use and to drop; nothing is called.
  auto late = LoadOne<InterstitialAd>(rig, false);
  auto banner = sdk.CreateBannerView("b", AdSize::Banner(), AdPosition::Bottom);
  // Both handles were made while the SDK lived. From here the test uses only them, since sdk and
  // rig.sdk refer to the service just removed.
  engine.services().Remove<AdsSdk>();
  late->SetOnAdFullScreenContentFailed([&](const AdError&) { ++calls; });
  late->Show();
  banner->LoadAd({});
  banner->Hide();
  late.reset();
  banner.reset();
  EXPECT_EQ(calls.load(), 0);
}

// The SDK is a service of its engine: each engine has its own, installed once, ending with it.
TEST(SdkService, EachEngineHasItsOwnSdkThatEndsWithIt) {
  auto a = std::make_unique<Engine>();
  Engine b;
  EXPECT_EQ(AdsSdk::Of(*a), nullptr);
  AdsSdk& sdkA = AdsSdk::Install(*a, AdScheduler::Clock::Lockstep, InstantAds());
  AdsSdk& sdkB = AdsSdk::Install(b, AdScheduler::Clock::Lockstep, InstantAds());
  EXPECT_NE(&sdkA, &sdkB);
  EXPECT_EQ(AdsSdk::Of(*a), &sdkA);
  // A second Install returns the existing SDK even though it asks for another clock.
  EXPECT_EQ(&AdsSdk::Install(*a, AdScheduler::Clock::Free, {}), &sdkA);  // the first one stays

  bool initialised = false;
  // This initialisation is already under way when the other engine ends, which shows that ending
  // one engine leaves the pending work of another alone.
  sdkB.Initialize([&](const InitializationStatus&) { initialised = true; });
  a.reset();
  EXPECT_EQ(AdsSdk::Of(b), &sdkB);
  // There is no rig here, so both halves are driven by hand: Advance moves the lockstep clock and
  // runs the due work, then the engine gets its frame.
  sdkB.Advance(0.1);
  b.Frame(0.1);
  EXPECT_TRUE(initialised);
  EXPECT_EQ(sdkB.counts().initializations, 1);
}

// ---- banner ----

TEST_F(SdkTest, BannerShowsOnceLoadedHidesAndReportsLoadFailures) {
  Init();
  auto banner = sdk.CreateBannerView("unit-b", AdSize::Banner(), AdPosition::Bottom);
  EXPECT_EQ(banner->size().height, 50);
  // A banner appears by itself once loaded, without a call to Show. Hide keeps the loaded ad, so
  // Show brings it back with no new load.
  banner->LoadAd({});
  EXPECT_FALSE(sdk.Screen().bannerShown);  // nothing to show before the load
  rig.Frames(1);
  EXPECT_TRUE(sdk.Screen().bannerShown);
  banner->Hide();
  EXPECT_FALSE(sdk.Screen().bannerShown);
  banner->Show();
  EXPECT_TRUE(sdk.Screen().bannerShown);

  Settings({{"bannerLoadError", "no banner today"}});
  auto failing = sdk.CreateBannerView("unit-c", AdSize::Banner(), AdPosition::Bottom);
  std::optional<AdError> error;
  failing->SetOnLoadFailed([&](const AdError& e) { error = e; });
  failing->LoadAd({});
  rig.Frames(1);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "no banner today");
  // The first banner is still on screen, so bannerShown would say nothing about this one and the
  // view itself is asked.
  EXPECT_FALSE(failing->loaded());
}

// ---- settings ----

TEST(AdsSettings, SetParsesEachKindAndRefusesBadValuesKeepingTheOld) {
  AdsSettings s;
  std::string error;
  EXPECT_TRUE(s.Set("consentRequired", "true", error));
  EXPECT_TRUE(s.consentRequired);
  EXPECT_TRUE(s.Set("rewardedLoad", "nofill", error));
  EXPECT_EQ(s.rewardedLoad, LoadOutcome::NoFill);
  EXPECT_TRUE(s.Set("loadDelay", "0.25", error));
  EXPECT_DOUBLE_EQ(s.loadDelay, 0.25);
  EXPECT_TRUE(s.Set("bannerLoadError", "Timeout", error));
  EXPECT_EQ(s.bannerLoadError, "Timeout");
  struct Bad {
    const char* name;
    const char* value;
    const char* error;
  };
  // The nan row matters because every ordered comparison with NaN is false: a check that only
  // refuses values below 0 or above 3600 would let it in.
  for (const Bad& b : {Bad{"consentRequired", "yes", "consentRequired takes true or false"},
                       Bad{"loadDelay", "-1", "loadDelay takes seconds from 0 to 3600"},
                       Bad{"loadDelay", "nan", "loadDelay takes seconds from 0 to 3600"},
                       Bad{"rewardedLoad", "maybe", "rewardedLoad takes fill, nofill or error"},
                       Bad{"colour", "red", "unknown ads setting: colour"}}) {
    EXPECT_FALSE(s.Set(b.name, b.value, error));
    EXPECT_EQ(error, b.error);
  }
  // The refused values left the earlier ones standing. The count below covers the whole list, so
  // adding or removing a setting means changing it here.
  EXPECT_TRUE(s.consentRequired);
  EXPECT_DOUBLE_EQ(s.loadDelay, 0.25);
  EXPECT_EQ(s.List().size(), 16u);
}

}  // namespace
}  // namespace orv::ads
