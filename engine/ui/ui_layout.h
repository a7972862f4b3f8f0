// UiLayout: runs the layout groups and content-size fitters of one canvas, once per frame before
// it draws: horizontal inputs bottom-up, horizontal sizes top-down, then the same vertically (a
// label's preferred height depends on the width it was just given). Setting a value a rect
// already has changes nothing, so a layout that did not change costs only the walk.
#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace orv {

class ContentSizeFitter;
class LayoutGroup;

class UiLayout {
 public:
  void Run(GameObject* root);

 private:
  struct Node {
    LayoutGroup* group;
    ContentSizeFitter* fitter;
  };
  void Collect(GameObject* go);

  std::vector<Node> nodes_;  // depth-first order, reused
};

}  // namespace orv
