// Registers the types of the modules this program links, in their order; then the tests run.
#include <gtest/gtest.h>

#include "engine/core/register_types.h"

int main(int argc, char** argv) {
  orv::RegisterEngineCoreTypes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
