// SafeArea: keeps its UI rect on the part of the screen that no notch or rounded corner covers.
// Put it on a full-screen child of a panel and lay the panel's content out inside it; the
// panel's own backdrop still covers the whole screen. It re-fits when it is shown and whenever
// the screen's size or safe area changes (one integer compare per frame otherwise).
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace orv {

class SafeArea : public Component {
  ORV_COMPONENT(SafeArea)

 public:
  void OnEnable() override;
  void Update() override;

  // Anchors the rect on the screen's safe area now (offsets 0).
  void Fit();

 private:
  std::uint64_t fittedGeneration_ = 0;
  bool fitted_ = false;
};

}  // namespace orv
