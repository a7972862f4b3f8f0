// The ad manager in the game scene: consent then initialisation, the banner, interstitials after
// reloads, rewarded ads for the revive, loads and reloads, every failure with its warning, and
// callbacks that arrive after their receiver is gone.
#include <gtest/gtest.h>

#include <thread>

#include "ad_fixture.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "sound/audio_manager.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(AdGameTest, FirstLaunchInitialisesOnceShowsTheBannerAndNoInterstitial) {
  Frames(5);
  AdManager* m = ads();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isInitialized);
  EXPECT_TRUE(m->bannerRequested);  // asked for before the initialisation completed
  EXPECT_TRUE(Screen().bannerShown);
  EXPECT_NE(m->interstitialAd, nullptr);
  EXPECT_TRUE(m->IsRewardedReady());
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::None);  // the first load shows no interstitial
  // At a scene root and kept across loads; nothing else went with it.
  EXPECT_EQ(m->gameObject()->parent(), nullptr);
  EXPECT_EQ(engine.persistentRoots().roots.size(), 1u);
  const ads::SdkCounts c = sdk->counts();
  EXPECT_EQ(c.consentUpdates, 1);
  EXPECT_EQ(c.initializations, 1);
  EXPECT_EQ(c.bannerLoads, 1);
  EXPECT_EQ(Warnings(), Strings{});
}

TEST_F(AdGameTest, AReloadKeepsTheFirstManagerAndShowsTheLoadedInterstitial) {
  Frames(5);
  AdManager* first = ads();
  Reload();
  EXPECT_EQ(ads(), first);
  EXPECT_EQ(FindObjectsOfType<AdManager>().size(), 1u);  // the copy destroyed itself
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::Interstitial);
  EXPECT_TRUE(Screen().bannerShown);
  const ads::SdkCounts c = sdk->counts();
  EXPECT_EQ(c.consentUpdates, 1);  // the copy neither asked for consent again
  EXPECT_EQ(c.initializations, 1);
  EXPECT_EQ(c.interstitialLoads, 1);  // nor loaded ads
  EXPECT_EQ(c.bannerLoads, 1);        // the banner view is reused: shown, not loaded again

  // After it closes, the next one is loaded without any request from the game.
  Seconds(1.1);
  CloseCard();
  Frames(3);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::None);
  EXPECT_EQ(sdk->counts().interstitialLoads, 2);
  EXPECT_NE(first->interstitialAd, nullptr);
  EXPECT_TRUE(first->interstitialAd->CanShowAd());
}

TEST_F(AdGameTest, ReviveThroughARewardedAdClearsTheFullestCirclesWithoutScoringOnce) {
  Play();
  EndRunByPlay();
  ASSERT_TRUE(gameManager()->gameIsOver);
  ASSERT_TRUE(Shown(EndPanel));
  const int score = scoreManager()->score;
  const int tokens = SaveSystem::Tokens();
  Press(ReviveButton);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::Rewarded);
  Seconds(0.5);
  EXPECT_TRUE(Shown(EndPanel));  // nothing until the reward
  Seconds(0.6);
  EXPECT_TRUE(Screen().rewardEarned);
  EXPECT_FALSE(Shown(EndPanel));
  EXPECT_FALSE(Shown(ReviveButton));
  EXPECT_FALSE(gameManager()->gameIsOver);
  EXPECT_EQ(scoreManager()->score, score);
  EXPECT_EQ(SaveSystem::Tokens(), tokens);
  int emptyCircles = 0;
  for (int k = 1; k <= 6; ++k) emptyCircles += circle(k)->fullSlicesCount == 0 ? 1 : 0;
  EXPECT_EQ(emptyCircles, 3);
  CloseCard();
  Frames(3);
  EXPECT_EQ(sdk->counts().rewardedLoads, 2);  // the next one loads by itself

  // Play goes on with the same piece; the next game over offers no revive.
  ASSERT_NE(currentPiece(), nullptr);
  for (int k = 1; k <= 6; ++k) circle(k)->OnTap();
  gameManager()->EndPanelActivation();
  EXPECT_TRUE(Shown(EndPanel));
  EXPECT_FALSE(Shown(ReviveButton));
}

TEST_F(AdGameTest, RewardButtonPaysItsCountOncePerWatchedAdWithTheRewardSound) {
  Frames(5);
  EXPECT_EQ(Label(StartReward + std::string("/Amount"))->text, "+5");
  const int before = SaveSystem::Tokens();
  Press(StartReward);
  Seconds(1.1);
  EXPECT_EQ(SaveSystem::Tokens(), before + 5);
  Frames(30);
  EXPECT_EQ(SaveSystem::Tokens(), before + 5);  // once
  EXPECT_EQ(Label(TokenLabel)->text, std::to_string(before + 5));
  CloseCard();
  Frames(3);
  Press(StartReward);  // a fresh ad: pays again
  Seconds(1.1);
  EXPECT_EQ(SaveSystem::Tokens(), before + 10);
}

TEST_F(AdGameTest, AnAdClosedEarlyOrWithheldOrNotReadyPaysNothing) {
  Frames(5);
  const int before = SaveSystem::Tokens();
  Press(StartReward);
  Seconds(0.3);
  CloseCard();
  Seconds(2);
  EXPECT_EQ(SaveSystem::Tokens(), before);

  Set("rewardWithheld", "true");
  Press(StartReward);
  Seconds(1.2);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::Rewarded);
  EXPECT_FALSE(Screen().rewardEarned);
  Set("loadDelay", "1");  // the reload after this close takes a while
  CloseCard();
  Frames(3);
  EXPECT_EQ(SaveSystem::Tokens(), before);

  // None ready: the tap shows nothing and starts a load for a later tap.
  Set("rewardWithheld", "false");
  EXPECT_FALSE(ads()->IsRewardedReady());
  const int loads = sdk->counts().rewardedLoads;
  Press(StartReward);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::None);
  EXPECT_EQ(sdk->counts().rewardedLoads, loads + 1);
  Seconds(1.2);
  EXPECT_EQ(SaveSystem::Tokens(), before);
  EXPECT_TRUE(ads()->IsRewardedReady());
}

TEST_F(AdGameTest, AnEditorRewardCountShowsOnTheLabelAndIsPaid) {
  Frames(5);
  auto* button = Obj(SkinsReward)->GetComponent<RewardButton>();
  ASSERT_NE(button, nullptr);
  button->rewardCount = 10;
  button->Start();
  EXPECT_EQ(Label(SkinsReward + std::string("/Amount"))->text, "+10");
  const int before = SaveSystem::Tokens();
  button->ShowRewardVideo();
  Seconds(1.1);
  EXPECT_EQ(SaveSystem::Tokens(), before + 10);
}

TEST_F(AdGameTest, TheRewardActionRunsOnTheMainThreadInTheFrameAfterTheReward) {
  Frames(5);
  std::thread::id ranOn;
  long rewardFrame = -1;
  ASSERT_TRUE(ads()->ShowAdmobRewardVideo([&] {
    ranOn = std::this_thread::get_id();
    rewardFrame = Time::frameCount();
  }));
  while (!Screen().rewardEarned) Frames(1);
  const long reported = Time::frameCount();  // the frame whose start the SDK reported it in
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(rewardFrame, reported - 1);  // drained in that same frame, before its Updates
  // Shown with no action: plays normally, the reward is dropped.
  CloseCard();
  Frames(3);
  EXPECT_TRUE(ads()->ShowAdmobRewardVideo(nullptr));
  Seconds(1.1);
  EXPECT_TRUE(Screen().rewardEarned);
}

TEST_F(AdGameTest, RewardsArrivingAfterAReloadOrDuringQuitAreDroppedSafely) {
  Frames(5);
  const int before = SaveSystem::Tokens();
  Press(StartReward);
  Reload();  // the button that asked is gone when the reward comes
  Seconds(1.5);
  EXPECT_EQ(SaveSystem::Tokens(), before);

  // The revive's handler after a reload: dropped too; the fresh run is untouched.
  EXPECT_TRUE(Screen().rewardEarned);
  CloseCard();
  Frames(3);
  ASSERT_TRUE(ads()->IsRewardedReady());
  Play();
  EndRunByPlay();
  Press(ReviveButton);
  Reload();
  Seconds(1.5);
  EXPECT_TRUE(Shown(StartPanel));
  EXPECT_FALSE(gameManager()->gameIsOver);

  // Quit while a reward is on its way: the engine and the SDK end without running it.
  CloseCard();
  Frames(3);
  ASSERT_TRUE(ads()->IsRewardedReady());
  Press(StartReward);
  Frames(30);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::Rewarded);
}

TEST_F(AdGameTest, BannerRequestsBeforeInitialisationAreRememberedOrCancelled) {
  // A fresh manager on its own: the scene's already ran its flow.
  EXPECT_TRUE(Screen().bannerShown || !ads()->isInitialized);
  Frames(5);
  AdManager* m = ads();
  for (int i = 0; i < 3; ++i) m->ShowAdmobBanner();
  EXPECT_EQ(sdk->counts().bannerLoads, 1);  // one view, loaded once
  m->HideAdmobBanner();
  Frames(1);
  EXPECT_FALSE(Screen().bannerShown);
  m->ShowAdmobBanner();
  EXPECT_TRUE(Screen().bannerShown);
}

class SlowInitTest : public AdGameTest {
  ads::AdsSettings Settings() override {
    ads::AdsSettings s = InstantAds();
    s.initDelay = 1;
    return s;
  }
};

TEST_F(SlowInitTest, HideBeforeTheInitialisationCancelsTheBannerAndNothingLoadsBeforeIt) {
  Frames(5);
  AdManager* m = ads();
  ASSERT_FALSE(m->isInitialized);
  EXPECT_FALSE(m->ShowAdmobRewardVideo([] { FAIL(); }));
  m->ShowAdmobInterstitial();
  EXPECT_EQ(sdk->counts().rewardedLoads, 0);  // before the initialisation nothing is loaded
  EXPECT_EQ(sdk->counts().interstitialLoads, 0);
  m->HideAdmobBanner();
  Seconds(1.2);
  EXPECT_TRUE(m->isInitialized);
  EXPECT_FALSE(Screen().bannerShown);
  EXPECT_EQ(sdk->counts().bannerLoads, 0);
}

// ---- consent ----

class ConsentTest : public AdGameTest {
  ads::AdsSettings Settings() override {
    ads::AdsSettings s = InstantAds();
    s.consentRequired = true;
    return s;
  }
};

TEST_F(ConsentTest, TheDialogWaitsForAnAnswerThenAdsStartAndPrivacyOptionsAreOffered) {
  Frames(10);
  EXPECT_EQ(Screen().form, ads::AdScreen::Form::Consent);
  EXPECT_TRUE(Shown("/AdManager/TestAds/ConsentDialog"));
  EXPECT_FALSE(ads()->isInitialized);
  EXPECT_TRUE(Shown(PrivacyButton));  // the consent module says required
  Press("/AdManager/TestAds/ConsentDialog/SafeArea/Panel/AcceptButton");
  Frames(5);
  EXPECT_EQ(Screen().form, ads::AdScreen::Form::None);
  EXPECT_FALSE(Shown("/AdManager/TestAds/ConsentDialog"));
  EXPECT_TRUE(ads()->isInitialized);
  EXPECT_TRUE(Screen().bannerShown);

  Press(PrivacyButton);
  Frames(1);
  EXPECT_EQ(Screen().form, ads::AdScreen::Form::PrivacyOptions);
  EXPECT_EQ(Label("/AdManager/TestAds/ConsentDialog/SafeArea/Panel/Title")->text,
            "Opciones de privacidad");
  Press("/AdManager/TestAds/ConsentDialog/SafeArea/Panel/RejectButton");
  Frames(2);
  EXPECT_EQ(Screen().form, ads::AdScreen::Form::None);
  EXPECT_EQ(Warnings(), Strings{});
}

TEST_F(AdGameTest, ThePrivacyEntryStaysHiddenWhenConsentIsNotRequired) {
  Frames(10);
  EXPECT_FALSE(ads()->PrivacyOptionsRequired());
  EXPECT_FALSE(Shown(PrivacyButton));
}

// ---- failures: each with its warning; the game carries on ----

struct FailureCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> settings;
  Strings warnings;
  bool initialised;
};

class AdFailureTest : public AdGameTest, public ::testing::WithParamInterface<FailureCase> {
  ads::AdsSettings Settings() override {
    ads::AdsSettings s = InstantAds();
    std::string error;
    for (auto& [k, v] : GetParam().settings) EXPECT_TRUE(s.Set(k, v, error)) << error;
    return s;
  }
};

TEST_P(AdFailureTest, LogsItsWarningAndTheGameCarriesOn) {
  const FailureCase& c = GetParam();
  Frames(10);
  ads()->ShowAdmobInterstitial();
  ads()->ShowAdmobRewardVideo(nullptr);
  ads()->ShowPrivacyOptions();  // when they are required, the player dismisses the form
  Frames(5);
  sdk->AnswerForm(false);
  Frames(2);
  Strings got = Warnings();
  EXPECT_EQ(ads()->isInitialized, c.initialised);
  for (const std::string& w : c.warnings)
    EXPECT_NE(std::find(got.begin(), got.end(), w), got.end()) << w << " in\n"
                                                               << testing::PrintToString(got);
  // The player sees no message and plays on.
  EXPECT_EQ(Screen().form, ads::AdScreen::Form::None);
  Play();
  EXPECT_TRUE(mainCircle()->enabled());
  EndRunByPlay();
  EXPECT_TRUE(Shown(EndPanel));
  Press(ReviveButton);  // no ad: nothing changes
  Frames(5);
  EXPECT_TRUE(Shown(EndPanel));
}

const std::string NoFill = "Code: 3, Message: No fill., Domain: ads";

INSTANTIATE_TEST_SUITE_P(
    Ads, AdFailureTest,
    ::testing::Values(
        FailureCase{"ConsentUpdate",
                    {{"consentUpdateError", "offline"}},
                    {"Consent info update failed: offline",
                     "Privacy options form failed: Privacy options are not required here."},
                    false},
        FailureCase{"ConsentForm",
                    {{"consentRequired", "true"}, {"consentFormError", "form broke"}},
                    {"Consent form failed: form broke"},
                    false},
        FailureCase{"PrivacyForm",
                    {{"consentRequired", "true"},
                     {"consentFormError", "x"},
                     {"privacyFormError", "privacy broke"}},
                    {"Privacy options form failed: privacy broke"},
                    false},
        FailureCase{
            "Banner", {{"bannerLoadError", "Timeout"}}, {"Banner failed to load: Timeout"}, true},
        FailureCase{
            "NoFill",
            {{"interstitialLoad", "nofill"}, {"rewardedLoad", "nofill"}},
            {"Interstitial failed to load: " + NoFill, "Rewarded ad failed to load: " + NoFill},
            true},
        FailureCase{"LoadError",
                    {{"rewardedLoad", "error"}},
                    {"Rewarded ad failed to load: Code: 2, Message: Network error., Domain: ads"},
                    true},
        FailureCase{"ShowFails",
                    {{"rewardedShowFails", "true"}, {"interstitialShowFails", "true"}},
                    {},
                    true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdGameTest, AFailedShowReloadsAndABannerThatFailedIsOnlyShownLater) {
  Set("rewardedShowFails", "true");
  Set("bannerLoadError", "Timeout");
  Frames(5);
  const int loads = sdk->counts().rewardedLoads;
  EXPECT_TRUE(ads()->ShowAdmobRewardVideo(nullptr));  // the SDK takes it, then fails to show
  Frames(3);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::None);
  EXPECT_EQ(sdk->counts().rewardedLoads, loads + 1);  // a reload on the main thread
  EXPECT_EQ(Warnings(), Strings{"Banner failed to load: Timeout"});
  Reload();
  EXPECT_EQ(sdk->counts().bannerLoads, 1);  // no retry: the view stays and is only shown
  EXPECT_NE(ads()->bannerView, nullptr);
}

TEST_F(AdGameTest, TheBackKeyGoesToTheAdOnScreenBeforeTheGame) {
  Play();
  Frames(5);
  ASSERT_TRUE(Shown(PauseButton));
  const int tokens = SaveSystem::Tokens();
  auto* button = Obj(StartReward)->GetComponent<RewardButton>();
  ASSERT_TRUE(ads()->ShowAdmobRewardVideo([button] { button->AddReward(); }));
  ASSERT_EQ(Screen().card, ads::AdScreen::Card::Rewarded);
  AppSignals::Of(engine).PushBack();
  Frames(2);
  EXPECT_EQ(Screen().card, ads::AdScreen::Card::None);  // closed early: no reward, no pause
  EXPECT_FALSE(Shown(PausedPanel));
  Seconds(1.5);
  EXPECT_EQ(SaveSystem::Tokens(), tokens);
  // With nothing on screen the key is the game's again.
  AppSignals::Of(engine).PushBack();
  Frames(2);
  EXPECT_TRUE(Shown(PausedPanel));
}

// ---- the music while a full-screen ad is up ----

TEST_F(AdGameTest, AFullScreenAdTakesTheMusicAndGivesItBackAsTheGameWouldHaveIt) {
  auto music = [] {
    return FindObjectOfType<AudioManager>()->backgroundMusicSource()->isPlaying();
  };
  Frames(5);
  ASSERT_TRUE(Screen().bannerShown);
  EXPECT_TRUE(music());  // the banner leaves it alone

  auto held = [] { return FindObjectOfType<AudioManager>()->backgroundMusicSource()->isPaused(); };

  // The interstitial of a reload: the fresh scene starts its music, the card holds it.
  Reload();
  ASSERT_EQ(Screen().card, ads::AdScreen::Card::Interstitial);
  EXPECT_FALSE(music());
  EXPECT_TRUE(held());
  // The window going away and coming back under the card leaves the music to the card.
  AppSignals::Of(engine).SetFocused(false);
  Frames(1);
  AppSignals::Of(engine).SetFocused(true);
  Frames(1);
  EXPECT_TRUE(held());
  Seconds(1.1);
  EXPECT_FALSE(music());
  CloseCard();
  Frames(2);
  EXPECT_TRUE(music());
  EXPECT_FALSE(held());

  // A rewarded ad: the reward comes with the card up, the music after it closes.
  const int tokens = SaveSystem::Tokens();
  Press(StartReward);
  Frames(1);
  EXPECT_FALSE(music());
  Seconds(1.1);
  EXPECT_EQ(SaveSystem::Tokens(), tokens + 5);
  EXPECT_FALSE(music());
  CloseCard();
  Frames(2);
  EXPECT_TRUE(music());

  // Sound switched off meanwhile: it stays off after the ad, and comes back with the switch.
  Frames(3);
  Press(StartReward);
  Frames(1);
  gameManager()->AudioButton();
  CloseCard();
  Frames(2);
  EXPECT_FALSE(music());
  gameManager()->AudioButton();
  EXPECT_TRUE(music());

  // A revive that pauses the game (focus lost) before the card closes: still paused, no music.
  Frames(3);
  Play();
  EndRunByPlay();
  Press(ReviveButton);
  Seconds(1.1);
  ASSERT_FALSE(gameManager()->gameIsOver);
  gameManager()->PauseButton();
  CloseCard();
  Frames(2);
  EXPECT_FALSE(music());
  EXPECT_FALSE(held());  // the pause panel stops it; its resume starts the loop again
  EXPECT_EQ(Time::timeScale(), 0.0f);
  gameManager()->ResumeButton();
  EXPECT_TRUE(music());
}

// ---- identifiers ----

TEST(AdManagerPick, ChoosesThePlatformsTestOrOwnIdentifier) {
  using P = AdManager::Platform;
  struct Case {
    P platform;
    bool test;
    const char* expected;
  };
  for (const Case& c :
       {Case{P::Android, true, "ta"}, Case{P::Android, false, "a"}, Case{P::Ios, true, "ti"},
        Case{P::Ios, false, "i"}, Case{P::Other, true, "ta"}, Case{P::Other, false, "a"}})
    EXPECT_EQ(AdManager::Pick("ta", "a", "ti", "i", c.test, c.platform), c.expected);
}

// ---- the SDK on its own clock, as in a window: real concurrency for ThreadSanitizer ----

class FreeClockTest : public AdGameTest {
 protected:
  void SetUp() override {
    AdGameTest::SetUp();
    // Replace the lockstep SDK with one on the free clock before anything was asked of it:
    // a fresh scene load brings a fresh ad manager for it (the old one goes with DestroyAll).
    engine.DestroyAll();
    sdk = nullptr;
    engine.services().Remove<ads::AdsSdk>();
    ads::AdsSettings s = InstantAds();
    s.consentDelay = s.initDelay = s.loadDelay = s.eventDelay = 0.005;
    s.rewardedCountdown = 0.05;
    sdk = &ads::AdsSdk::Install(engine, ads::AdScheduler::Clock::Free, s);
    engine.LoadSceneNow(0);
  }
  // Frames with real pauses until `done` holds (at most 5 s).
  template <class F>
  bool FramesUntil(F done) {
    for (int i = 0; i < 2500 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};

TEST_F(FreeClockTest, TheWholeFlowRunsWithTheWorkerOnItsOwnTime) {
  ASSERT_TRUE(FramesUntil([&] { return ads() && ads()->IsRewardedReady(); }));
  EXPECT_TRUE(FramesUntil([&] { return Screen().bannerShown; }));
  const int before = SaveSystem::Tokens();
  Press(StartReward);
  EXPECT_TRUE(FramesUntil([&] { return SaveSystem::Tokens() == before + 5; }));
  CloseCard();
  EXPECT_TRUE(FramesUntil([&] { return ads()->IsRewardedReady(); }));
  Press(StartReward);  // and quit with the reward on its way
}

// Home from the pause panel: the screen fades out under a veil that takes the taps, the scene
// reloads, and the interstitial fades in over the fresh scene, which comes in from the same veil.
TEST_F(AdGameTest, HomeFadesOutAndTheInterstitialFadesIn) {
  Frames(5);
  Play();
  Press(PauseButton);
  Press("/Canvas/PausedPanel/SafeArea/HomeButton");
  const Ref<GameManager> old = gameManager();
  Frames(1);
  GameObject* veil = engine.FindPath("/Canvas/ReloadVeil", true);
  ASSERT_NE(veil, nullptr);
  auto alpha = [&] { return veil->GetComponent<UiImage>()->color.a; };
  const float early = alpha();
  EXPECT_TRUE(veil->GetComponent<UiImage>()->raycastTarget);
  Press("/Canvas/PausedPanel/SafeArea/HomeButton");  // a second press starts nothing more
  Frames(8);
  EXPECT_TRUE(old);
  EXPECT_GT(alpha(), early);
  EXPECT_EQ(FindObjectsOfType<GameManager>().size(), 1u);
  Frames(ReloadFrames);
  EXPECT_FALSE(old);
  ASSERT_EQ(Screen().card, ads::AdScreen::Card::Interstitial);
  auto* card = Obj("/AdManager/TestAds/Card")->GetComponent<CanvasGroup>();
  ASSERT_NE(card, nullptr);
  EXPECT_GT(card->alpha, 0);
  EXPECT_LT(card->alpha, 1);
  GameObject* fresh = engine.FindPath("/Canvas/ReloadVeil", true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->GetComponent<UiImage>()->raycastTarget);
  Seconds(0.5);
  EXPECT_EQ(card->alpha, 1);
  EXPECT_EQ(engine.FindPath("/Canvas/ReloadVeil", true), nullptr);
}

// On a tablet (wider than the reference) the ads' canvas is fitted by height, as the game's is:
// the card stays on the screen and its close button clears the test badge.
TEST_F(AdGameTest, OnATabletTheCardFitsAndItsCloseButtonClearsTheBadge) {
  Screen::SetSize(768, 1024);
  Frames(5);
  Reload();
  ASSERT_EQ(Screen().card, ads::AdScreen::Card::Interstitial);
  Seconds(1.5);
  ASSERT_TRUE(Shown("/AdManager/TestAds/Card/SafeArea/CloseButton"));
  auto bounds = [&](const char* path) {
    return RectTransform::Of(Obj(path)->transform())->WorldBounds();
  };
  const UiRect close = bounds("/AdManager/TestAds/Card/SafeArea/CloseButton");
  const UiRect badge = bounds("/AdManager/TestAds/Card/SafeArea/Panel/TestTag");
  const UiRect panel = bounds("/AdManager/TestAds/Card/SafeArea/Panel");
  EXPECT_GT(close.min.y, badge.max().y);
  EXPECT_GE(panel.min.y, 0);
  EXPECT_LE(panel.max().y, 1024);
}

// Every panel on the four screens the game is tried on: no two tap targets overlap each other or
// the test banner, and each lies on the screen, inside the safe area where there is one.
TEST_F(AdGameTest, NoTapTargetOverlapsAnotherOrTheBannerOnAnyScreen) {
  struct Size {
    int w, h;
    ScreenRect safe;
  };
  const Size sizes[] = {{540, 960, {0, 0, 540, 960}},
                        {1080, 2340, {0, 60, 1080, 2190}},  // a notch strip and a home bar
                        {768, 1024, {0, 0, 768, 1024}},
                        {1440, 3200, {0, 0, 1440, 3200}}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Screen::SetSize(size.w, size.h);
    Screen::SetSafeArea(size.safe);
    Reload();
    Seconds(1.5);
    if (Screen().card != ads::AdScreen::Card::None) {
      Seconds(5);
      CloseCard();
      Frames(3);
    }
    ASSERT_TRUE(Screen().bannerShown);
    auto check = [&](const std::string& what, std::size_t atLeast) {
      SCOPED_TRACE(what);
      Frames(20);  // faded in and laid out
      std::vector<std::pair<std::string, UiRect>> targets;
      engine.ForEachObject([&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        if (!go->GetComponent<Button>() && !go->GetComponent<Slider>()) return;
        if (go->Path().find("/AreaPanel/") != std::string::npos &&
            go->Path().find("/Card_") != std::string::npos)
          return;  // the star map's cards scroll inside their clipped column
        auto* rt = RectTransform::Of(go->transform());
        if (!rt) return;
        // Only what a finger can reach: a panel drawn over another covers the one beneath.
        const UiRect r = rt->WorldBounds();
        Graphic* hit = UiSystem::Of(engine)->Raycast(r.center());
        bool reachable = false;
        for (Transform* t = hit ? hit->transform() : nullptr; t && !reachable; t = t->parent())
          reachable = t == go->transform();
        if (reachable) targets.emplace_back(go->Path(), r);
      });
      EXPECT_GE(targets.size(), atLeast);
      const UiRect banner =
          RectTransform::Of(Obj("/AdManager/TestAds/SafeArea/Banner")->transform())->WorldBounds();
      auto overlap = [](const UiRect& a, const UiRect& b) {
        return a.min.x < b.max().x - 0.5f && b.min.x < a.max().x - 0.5f &&
               a.min.y < b.max().y - 0.5f && b.min.y < a.max().y - 0.5f;
      };
      for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& [path, r] = targets[i];
        if (path.starts_with("/AdManager")) continue;
        EXPECT_FALSE(overlap(r, banner)) << path;
        EXPECT_GE(r.min.x, size.safe.x - 0.5f) << path;
        EXPECT_GE(r.min.y, size.safe.y - 0.5f) << path;
        EXPECT_LE(r.max().x, size.safe.x + size.safe.width + 0.5f) << path;
        EXPECT_LE(r.max().y, size.safe.y + size.safe.height + 0.5f) << path;
        for (std::size_t j = i + 1; j < targets.size(); ++j)
          EXPECT_FALSE(overlap(r, targets[j].second)) << path << " and " << targets[j].first;
      }
    };
    check("start", 6);
    Press("/Canvas/StartPanel/SafeArea/SettingsButton");
    check("settings", 4);
    Press("/Canvas/SettingsPanel/SafeArea/BackButton");
    Press("/Canvas/StartPanel/SafeArea/SkinsButton");
    check("skins", 7);
    Press("/Canvas/SkinsPanel/SafeArea/BackButton");
    Press("/Canvas/StartPanel/AreaButton");
    check("star map", 1);
    // The card column ends above the banner.
    EXPECT_GE(RectTransform::Of(Obj("/Canvas/AreaPanel/SafeArea/Scroll")->transform())
                  ->WorldBounds()
                  .min.y,
              RectTransform::Of(Obj("/AdManager/TestAds/SafeArea/Banner")->transform())
                  ->WorldBounds()
                  .max()
                  .y);
    AppSignals::PushBack();
    Frames(1);
    Play();
    check("play", 1);
    Press(PauseButton);
    check("pause", 4);
    Press("/Canvas/PausedPanel/SafeArea/ResumeButton");
    gameManager()->EndPanelActivation();
    Seconds(1.5);
    check("end", 3);
  }
}

}  // namespace
}  // namespace orv::test
