// Steady frames of the render system allocate nothing once its buffers have grown. Counted by
// replacing the global operator new, which AddressSanitizer owns in sanitizer builds: there the
// test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "render_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORV_COUNT_ALLOCATIONS 0
#else
#define ORV_COUNT_ALLOCATIONS 1
#endif

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

#if ORV_COUNT_ALLOCATIONS
// The replacement pair is malloc/free on purpose; GCC's check cannot see that at -O2.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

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
    pool.push_back(MakeSpriteObject("S", i % 3 ? a : b, {i % 7 - 3.0f, i % 11 - 5.0f, float(i % 4)}, i % 5));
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
