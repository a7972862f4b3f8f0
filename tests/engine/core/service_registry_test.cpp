#include "engine/core/service_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace orv::test {
namespace {

std::vector<std::string>& Gone() {
  static std::vector<std::string> gone;
  return gone;
}

struct First {
  ~First() { Gone().push_back("first"); }
};
// Shuts down while the service registered before it is still reachable.
struct Second {
  Engine* engine = nullptr;
  ~Second() {
    if (engine)
      Gone().push_back(engine->Service<First>() ? "second (first still there)" : "second");
  }
};
// Records whether the engine's objects were gone when the services went.
struct ObjectWatcher : Component {
  ORV_COMPONENT(ObjectWatcher)
 public:
  void OnDestroy() override { Gone().push_back("object"); }
};

TEST(ServiceRegistry, ServicesGoAfterTheObjectsLastRegisteredFirst) {
  Gone().clear();
  {
    Engine engine;
    engine.services().GetOrAdd<First>();
    engine.services().Add(std::make_unique<Second>()).engine = &engine;
    GameObject::Create("Watched")->AddComponent<ObjectWatcher>();
    // A second registration of a type keeps the first (the new one is dropped unasked).
    Second* kept = engine.Service<Second>();
    EXPECT_EQ(&engine.services().Add(std::make_unique<Second>()), kept);
  }
  EXPECT_EQ(Gone(), (std::vector<std::string>{"object", "second (first still there)", "first"}));
}

TEST(ServiceRegistry, RemoveDestroysOnlyThatType) {
  Engine engine;
  engine.services().GetOrAdd<First>();
  Gone().clear();
  engine.services().Remove<First>();
  EXPECT_EQ(Gone(), std::vector<std::string>{"first"});
  EXPECT_EQ(engine.Service<First>(), nullptr);
  engine.services().Remove<First>();  // nothing left: no effect
  EXPECT_EQ(Gone().size(), 1u);
}

}  // namespace
}  // namespace orv::test
