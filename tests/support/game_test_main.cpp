// The main of the game's test programs: registers every type, then runs the tests, each from the
// game's statics of a fresh process (the one reset point: fixtures need none of their own).
#include <gtest/gtest.h>

#include "core/game_statics.h"
#include "tests/support/register_all_types.h"

namespace {

class FreshGameStatics : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { orv::ResetGameStatics(); }
};

}  // namespace

int main(int argc, char** argv) {
  orv::test::RegisterAllTypes();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshGameStatics);
  return RUN_ALL_TESTS();
}
