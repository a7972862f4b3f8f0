#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

// The Update calls a frame makes, in order.
Strings UpdatesOfOneFrame(EngineFixture& f) {
  Calls().clear();
  f.Frames(1);
  Strings updates;
  for (const std::string& call : Calls())
    if (call.ends_with(".Update")) updates.push_back(call.substr(0, call.size() - 7));
  return updates;
}

// The order a full walk of the tree gives: depth-first over the active objects, components in
// their order, those with OnEnable delivered.
Strings WalkOrder(Engine& engine) {
  Strings order;
  engine.ForEachObject([&](GameObject* go) {
    for (auto& c : go->components())
      if (auto* r = dynamic_cast<Recorder*>(c.get()); r && r->enableNotified())
        order.push_back(r->label);
  });
  return order;
}

Recorder* AddRecorder(GameObject* go, const char* label, bool enabled = true) {
  auto* r = go->AddComponent<Recorder>();
  r->label = label;
  if (!enabled) r->SetEnabled(false);
  return r;
}

// The kept list must give the order a fresh walk gives, whatever changed between frames.
TEST(FrameOrder, UpdateOrderFollowsTheTreeThroughEveryKindOfChange) {
  EngineFixture f;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* a1 = GameObject::Create("A1", a->transform());
  GameObject* a2 = GameObject::Create("A2", a->transform());
  GameObject* b1 = GameObject::Create("B1", b->transform());
  AddRecorder(a, "a");
  AddRecorder(a1, "a1");
  AddRecorder(a1, "a1x");
  Recorder* a2r = AddRecorder(a2, "a2");
  Recorder* b1r = AddRecorder(b1, "b1", false);
  AddRecorder(b, "b");
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  GameObject* late = nullptr;
  const std::vector<Step> steps = {
      {"nothing changed", [] {}},
      {"an object created under the first root",
       [&] {
         late = GameObject::Create("Late", a1->transform());
         AddRecorder(late, "late");
       }},
      {"a subtree moved to the other root",
       [&] { a1->transform()->SetParent(b->transform(), false); }},
      {"a sibling moved to the front", [&] { a1->transform()->SetSiblingIndex(0); }},
      {"a root moved behind the other", [&] { a->transform()->SetAsLastSibling(); }},
      {"a disabled component enabled, another disabled",
       [&] {
         b1r->SetEnabled(true);
         a2r->SetEnabled(false);
       }},
      {"a subtree deactivated", [&] { a1->SetActive(false); }},
      {"the subtree active again", [&] { a1->SetActive(true); }},
      {"a component added in front of nothing", [&] { AddRecorder(a2, "a2y"); }},
      {"an object destroyed", [&] { Destroy(late); }},
      {"the destroy has run", [] {}},
      {"a component destroyed", [&] { Destroy(b1r); }},
      {"a re-parenting keeping the world pose",
       [&] { b1->transform()->SetParent(a2->transform()); }},
      {"kept across scenes", [&] { DontDestroyOnLoad(a); }},
  };
  for (const Step& step : steps) {
    step.change();
    SCOPED_TRACE(step.name);
    const Strings expected = WalkOrder(f.engine);
    EXPECT_EQ(UpdatesOfOneFrame(f), expected);
    // A destroy queued by the step has run at the end of that frame.
    const Strings after = WalkOrder(f.engine);
    EXPECT_EQ(UpdatesOfOneFrame(f), after) << "the frame after";
  }
}

// A component created during Update starts only in the next frame, in its place in the walk.
class Spawner : public Component {
  ORV_COMPONENT(Spawner)

 public:
  int spawned = 0;
  void Update() override {
    if (spawned++ == 0) AddRecorder(GameObject::Create("Spawned"), "spawned");
  }
};

TEST(FrameOrder, ChangesDuringTheWalkWaitForTheNextFrame) {
  EngineFixture f;
  AddRecorder(GameObject::Create("First"), "first");
  GameObject::Create("Spawner")->AddComponent<Spawner>();
  AddRecorder(GameObject::Create("Last"), "last");
  EXPECT_EQ(UpdatesOfOneFrame(f), (Strings{"first", "last"}));
  EXPECT_EQ(UpdatesOfOneFrame(f), (Strings{"first", "last", "spawned"}));
}

}  // namespace
}  // namespace orv::test
