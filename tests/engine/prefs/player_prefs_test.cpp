/*
 * Checks that the static PlayerPrefs calls act on whichever store was last set, and that setting
 * null selects an in-memory store whose values are still there after switching away and back.
 */
#include "engine/prefs/player_prefs.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(PlayerPrefsTest, ForwardsToTheCurrentStoreAndFallsBackToMemory) {
  PlayerPrefs::SetStore(nullptr);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("shared", 1);
  PlayerPrefs::SetString("name", "Ana");
  EXPECT_EQ(PlayerPrefs::GetInt("shared"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ana");
  PlayerPrefs::Save();  // the in-memory store has no file; must be harmless

  PrefStore mine;
  PlayerPrefs::SetStore(&mine);
  EXPECT_FALSE(PlayerPrefs::HasKey("shared"));
  EXPECT_EQ(PlayerPrefs::GetInt("shared", -1), -1);
  PlayerPrefs::SetInt("shared", 2);
  EXPECT_EQ(mine.GetInt("shared"), 2);
  PlayerPrefs::DeleteKey("shared");
  EXPECT_FALSE(mine.HasKey("shared"));
  EXPECT_EQ(&PlayerPrefs::Store(), &mine);

  // PlayerPrefs holds the address of the local store, so it must be detached before that store
  // goes out of scope.
  PlayerPrefs::SetStore(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("shared"), 1);
  EXPECT_NE(&PlayerPrefs::Store(), &mine);
  PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace orv
