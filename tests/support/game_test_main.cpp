// The main of the game's test programs: registers every type, then runs the tests.
#include <gtest/gtest.h>

#include "tests/support/register_all_types.h"

int main(int argc, char** argv) {
  orv::test::RegisterAllTypes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
