// Steady frames of the render system allocate nothing once its buffers have grown. Counted by
// replacing the global operator new, which AddressSanitizer owns in sanitizer builds: there the
// test is skipped.
#include <gtest/gtest.h>

#include "render_test_support.h"

#include "tests/support/allocation_counter.h"

namespace {
bool& counting = orv::test::countingAllocations;
long& allocations = orv::test::allocationCount;
}  // namespace

namespace orv::test {
namespace {

TEST(RenderSystem, SteadyFramesDoNotAllocate) {
  if (!ORV_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
  RenderFixture f;
  MakeMainCamera();
  auto a = SolidSprite(8, 8, 255, 0, 0);
  auto b = SolidSprite(8, 8, 0, 255, 0);
  std::vector<SpriteRenderer*> pool;
  for (int i = 0; i < 200; ++i)
    pool.push_back(
        MakeSpriteObject("S", i % 3 ? a : b, {i % 7 - 3.0f, i % 11 - 5.0f, float(i % 4)}, i % 5));
  for (int i = 0; i < 3; ++i) f.system.Render();

  counting = true;
  allocations = 0;
  for (int i = 0; i < 10; ++i) {
    pool[static_cast<std::size_t>(i)]->SetEnabled(i % 2 == 0);  // a pool toggling its sprites
    pool[static_cast<std::size_t>(i)]->transform()->Rotate(7);
    f.system.Render();
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace orv::test
