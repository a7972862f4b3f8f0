// The game scene with the advertising SDK substitute on a lockstep clock: every frame the SDK's
// worker runs what came due before the engine drains its main-thread queue, as in a headless run.
#pragma once

#include <memory>

#include "../support/ads_rig.h"
#include "ads/ad_manager.h"
#include "ads/reward_button.h"
#include "ads/test_ad_overlay.h"
#include "engine/core/log.h"
#include "engine/input/app_signals.h"
#include "sdk/ads/ads_sdk.h"
#include "tests/support/flow_fixture.h"

namespace orv::test {

class AdGameTest : public FlowTest {
 protected:
  ads::AdsSdk* sdk = nullptr;  // the engine's

  // Settings before the scene loads (the ad manager starts its consent flow on creation).
  virtual ads::AdsSettings Settings() { return InstantAds(); }

  void SetUp() override {
    Log::SetQuiet(true);
    Log::TakeLines();
    sdk = &ads::AdsSdk::Install(engine, ads::AdScheduler::Clock::Lockstep, Settings());
    engine.AddHook(FramePhase::Input, [this] {
      if (sdk) sdk->Advance(1.0 / 60.0);
    });
    FlowTest::SetUp();
  }
  void TearDown() override {
    FlowTest::TearDown();
    Log::TakeLines();
    Log::SetQuiet(false);
  }

  void Set(const char* name, const char* value) {
    std::string error;
    ASSERT_TRUE(sdk->Set(name, value, error)) << error;
  }
  AdManager* ads() { return AdManager::admanagerInstance(); }
  ads::AdScreen Screen() { return sdk->Screen(); }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // The lines logged since the last call.
  std::vector<std::string> Warnings() { return Log::TakeLines(); }
  void CloseCard() { Press("/AdManager/TestAds/Card/SafeArea/CloseButton"); }

  static constexpr const char* StartReward = "/Canvas/StartPanel/SafeArea/RewardButton";
  static constexpr const char* SkinsReward = "/Canvas/SkinsPanel/SafeArea/RewardButton";
  static constexpr const char* PrivacyButton = "/Canvas/StartPanel/SafeArea/PrivacyButton";
};

}  // namespace orv::test
