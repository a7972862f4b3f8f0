// Small components that record what the engine calls on them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace orv::test {

// A static inside an inline function is one object for the whole program, so components and tests
// in different source files share this record. It is created on first use.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Component {
  ORV_COMPONENT(Recorder)

 public:
  // Read at the moment of each call, so a change affects only later entries.
  std::string label = "r";
  Ref<GameObject> other;
  Ref<Recorder> peer;
  int counter = 0;
  // Lists all four data members; the Instantiate tests read other, peer and counter back from a
  // clone.
  void Reflect(FieldList& f) override {
    f.Add("label", label);
    f.Add("other", other);
    f.Add("peer", peer);
    f.Add("counter", counter);
  }
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void Update() override { Calls().push_back(label + ".Update"); }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};

// An engine with clean call records; frames of 1/60 s unless told.
struct EngineFixture {
  Engine engine;
  // Members are built before this body runs, so entries made while the engine was constructed are
  // cleared too.
  EngineFixture() { Calls().clear(); }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

}  // namespace orv::test
