/*
 * Collects the layout groups and fitters under a root, then sizes them one axis at a time. The
 * node list is rebuilt on each Run, and its order drives both passes.
 */
#include "engine/ui/ui_layout.h"

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_kinds.h"

namespace orv {

void UiLayout::Collect(GameObject* go) {
  // An inactive object drops its whole subtree.
  if (!go->activeSelf()) return;
  Node node{nullptr, nullptr};
  node.group = FirstOfKind<LayoutGroup>(go, UiKindLayoutGroup);
  node.fitter = FirstOfKind<ContentSizeFitter>(go, UiKindSizeFitter);
  if (node.group || node.fitter) nodes_.push_back(node);
  for (int i = 0; i < go->childCount(); ++i) Collect(go->child(i));
}

void UiLayout::Run(GameObject* root) {
  nodes_.clear();
  Collect(root);
  if (nodes_.empty()) return;
  for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    // Parents are stored before their descendants, so walking backwards measures children first.
    for (std::size_t i = nodes_.size(); i-- > 0;)
      if (nodes_[i].group) nodes_[i].group->CalculateLayoutInput(axis);
    for (const Node& n : nodes_) {
      // The fitter goes first, so the group places children after its own rect was fitted.
      if (n.fitter) n.fitter->SetLayout(axis);
      if (n.group) n.group->SetLayout(axis);
    }
  }
}

}  // namespace orv
