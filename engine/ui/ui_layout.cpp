#include "engine/ui/ui_layout.h"

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"

namespace orv {

void UiLayout::Collect(GameObject* go) {
  if (!go->activeSelf()) return;
  Node node{nullptr, nullptr};
  for (const auto& c : go->components()) {
    if (!c->enabled()) continue;
    if (!node.group) node.group = dynamic_cast<LayoutGroup*>(c.get());
    if (!node.fitter) node.fitter = dynamic_cast<ContentSizeFitter*>(c.get());
  }
  if (node.group || node.fitter) nodes_.push_back(node);
  for (int i = 0; i < go->childCount(); ++i) Collect(go->child(i));
}

void UiLayout::Run(GameObject* root) {
  nodes_.clear();
  Collect(root);
  if (nodes_.empty()) return;
  for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    for (std::size_t i = nodes_.size(); i-- > 0;)
      if (nodes_[i].group) nodes_[i].group->CalculateLayoutInput(axis);
    for (const Node& n : nodes_) {
      if (n.fitter) n.fitter->SetLayout(axis);
      if (n.group) n.group->SetLayout(axis);
    }
  }
}

}  // namespace orv
