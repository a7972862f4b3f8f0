// AdsRig: an engine with the advertising SDK substitute on a lockstep clock, as the headless
// game runs it: every frame the SDK's clock moves on (its worker runs what came due) before the
// engine drains its main-thread queue. Settings default to no delays.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "sdk/ads/ads_sdk.h"

namespace orv::test {

inline ads::AdsSettings InstantAds() {
  ads::AdsSettings s;
  s.consentDelay = s.initDelay = s.loadDelay = s.eventDelay = 0;
  s.interstitialCountdown = s.rewardedCountdown = 1;
  return s;
}

struct AdsRig {
  Engine& engine;
  ads::AdsSdk* sdk;  // the engine's, ending with it

  explicit AdsRig(Engine& e, ads::AdsSettings settings = InstantAds())
      : engine(e),
        sdk(&ads::AdsSdk::Install(e, ads::AdScheduler::Clock::Lockstep, std::move(settings))) {}
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      sdk->Advance(dt);
      engine.Frame(dt);
    }
  }
  void Seconds(double s, double dt = 1.0 / 60.0) { Frames(static_cast<int>(s / dt + 0.5), dt); }
};

}  // namespace orv::test
