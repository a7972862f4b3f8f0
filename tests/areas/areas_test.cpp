/*
 * Exercises the area catalogue: loading records from a content folder, sorting them, unlocking,
 * selecting, and falling back when something is absent or invalid. The fixture gives each test a
 * fresh temporary folder and an in-memory preference store, so a test writes its JSON records
 * first and then questions Areas about them. Unlocks and the selection go through the store under
 * area ids, while the calls on Areas take positions in the sorted list. A test that rewrites
 * records after a load has to call UseContent again, because loaded content is kept. The last test
 * turns to the shipped content instead.
 */
#include "areas/areas.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "progress/save_system.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A content folder of its own per test, filled with area records written on the spot.
class AreasTest : public ::testing::Test {
 protected:
  fs::path root;
  PrefStore store;  // in memory

  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/orv-areas-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    // An ofstream does not create directories, so Write depends on this folder being there.
    fs::create_directories(root / "Areas");
    PlayerPrefs::SetStore(&store);
    UseContent(root);
  }
  void TearDown() override {
    // PlayerPrefs was given a pointer to a member of this fixture, so it must let go before the
    // fixture is destroyed.
    PlayerPrefs::SetStore(nullptr);
    Areas::ResetForTests();
    Resources::ClearCache();
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, so a cleanup problem
    // cannot fail the test.
    fs::remove_all(root, ec);
  }
  // Switches the folder and drops what both layers have kept. Clearing only one of them could
  // leave records of the old folder in use.
  static void UseContent(const fs::path& dir) {
    Resources::SetContentRoot(dir);
    Resources::ClearCache();
    Areas::ResetForTests();
  }
  // The record is taken by value so the type can be added to it. The stream is a temporary that
  // closes at the end of the statement, so the file is complete before the next line can read it.
  // Writing the same name again replaces the record.
  void Write(const std::string& file, nlohmann::json record) {
    record["type"] = "AreaData";
    std::ofstream(root / "Areas" / (file + ".json")) << record.dump();
  }
  // Areas "a0", "a1", ... with the given journey scores, in that order.
  void WriteChain(std::initializer_list<int> requiredScores) {
    // One counter supplies file name, id and order: scores {0, 100, 300} give a0 at 0, a1 at 100
    // and a2 at 300, so an index in the sorted list equals the number in the id.
    int i = 0;
    for (int s : requiredScores) {
      Write("a" + std::to_string(i),
            {{"id", "a" + std::to_string(i)}, {"order", i}, {"requiredScore", s}});
      ++i;
    }
  }
  static std::vector<std::string> Ids() {
    std::vector<std::string> out;
    for (const auto& a : Areas::All()) out.push_back(a->id);
    return out;
  }
};

TEST_F(AreasTest, SortsByOrderAndKeepsTheLoadersOrderForTies) {
  // The loader returns files by name: r00, r01, ... Enough records that an unstable sort would
  // show; orders 2, 1, 0, 2, 1, 0, ...
  std::vector<std::string> expected[3];
  for (int i = 0; i < 30; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "r%02d", i);
    // r00 gets order 2, r01 gets 1, r02 gets 0, then it repeats. File order is thus the reverse of
    // sort order within each group of three, with ten ties per order.
    const int order = 2 - i % 3;
    Write(name, {{"id", name}, {"order", order}});
    expected[order].push_back(name);
  }
  std::vector<std::string> all;
  // Expected result: r02, r05 ... r29, then r01 ... r28, then r00 ... r27.
  for (const auto& group : expected) all.insert(all.end(), group.begin(), group.end());
  EXPECT_EQ(Ids(), all);
}

TEST_F(AreasTest, AnEmptyFolderPlaysInTheFallbackAreaAndIsLookedAtAgain) {
  EXPECT_TRUE(Areas::All().empty());
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  const AreaData& fallback = Areas::Current();
  EXPECT_EQ(fallback.id, "classic");
  EXPECT_EQ(fallback.displayName, "Clásico");
  EXPECT_EQ(fallback.sizeWeights, (std::vector<int>{17, 2, 1}));
  EXPECT_EQ(fallback.scoreMultiplier, 1);
  EXPECT_EQ(fallback.requiredScore, 0);
  EXPECT_TRUE(fallback.useSkins);
  EXPECT_EQ(&Areas::Current(), &fallback);  // made once
  EXPECT_TRUE(Areas::IsUnlocked(0));
  // With no areas loaded only index 0, the fallback, counts as unlocked.
  EXPECT_FALSE(Areas::IsUnlocked(1));

  // No UseContent here: an empty result must not be kept, so the next call has to find the new
  // file by itself. The record also shows that order and requiredScore may be left out.
  Write("late", {{"id", "late"}});
  EXPECT_EQ(Ids(), (std::vector<std::string>{"late"}));
  EXPECT_EQ(Areas::Current().id, "late");
}

TEST_F(AreasTest, OnlyUnlockedAreasCanBeSelected) {
  WriteChain({0, 100, 300});
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  EXPECT_FALSE(Areas::Select(2));
  // A refused selection leaves the stored value untouched, not merely the current index.
  EXPECT_EQ(SaveSystem::SelectedArea(), "");
  EXPECT_EQ(Areas::CurrentIndex(), 0);

  // Unlock does not ask for a score; it records the area under its id, as the next line checks.
  Areas::Unlock(2);
  EXPECT_TRUE(SaveSystem::IsAreaUnlocked("a2"));
  EXPECT_TRUE(Areas::Select(2));
  EXPECT_EQ(SaveSystem::SelectedArea(), "a2");
  EXPECT_EQ(Areas::CurrentIndex(), 2);
  EXPECT_EQ(Areas::Current().id, "a2");

  EXPECT_TRUE(Areas::Select(0));  // the first area needs no unlock
  EXPECT_EQ(Areas::CurrentIndex(), 0);
}

TEST_F(AreasTest, UnlockOutsideTheLockableRangeWritesNothing) {
  WriteChain({0, 100, 300});
  // Index 0 needs no unlock and 3 is one past the last of three areas; -1 and 40 lie further out.
  // An empty store proves that no key of any name was written.
  for (int index : {-1, 0, 3, 40}) Areas::Unlock(index);
  EXPECT_TRUE(store.All().empty());
  // Negative indexes are treated like the first area, while those past the end count as locked.
  EXPECT_TRUE(Areas::IsUnlocked(-5));
  EXPECT_TRUE(Areas::IsUnlocked(0));
  EXPECT_FALSE(Areas::IsUnlocked(1));
  EXPECT_FALSE(Areas::IsUnlocked(3));  // past the end
}

TEST_F(AreasTest, PointsBetweenIsTheJourneyDifferenceButAtLeastOne) {
  WriteChain({0, 100, 300, 300});
  struct Case {
    int from, to, points;
  };
  // From 1 to 2 is 300 - 100 = 200. Going back from 2 to 1 gives -200, and 2 to 3 gives 0; both
  // are raised to 1.
  const Case cases[] = {{0, 1, 100}, {1, 2, 200}, {0, 2, 300}, {2, 1, 1}, {2, 3, 1}, {0, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Areas::PointsBetween(c.from, c.to), c.points) << c.from << "→" << c.to;
}

TEST_F(AreasTest, AnInvalidSelectionFallsBackToTheFirstArea) {
  WriteChain({0, 100, 300});
  Areas::Unlock(1);
  ASSERT_TRUE(Areas::Select(1));
  ASSERT_EQ(Areas::CurrentIndex(), 1);

  // The key is written directly to get a value that Unlock would not store. Nothing is reset in
  // between, so CurrentIndex has to consult the store again on each call.
  PlayerPrefs::SetInt("AreaUnlocked_a1", 2);  // not 1: locked
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  PlayerPrefs::DeleteKey("AreaUnlocked_a1");
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  EXPECT_EQ(Areas::Current().id, "a0");

  // No new Select is needed: falling back did not erase the stored "a1", so unlocking it brings
  // the selection back.
  Areas::Unlock(1);
  EXPECT_EQ(Areas::CurrentIndex(), 1);
  SaveSystem::SetSelectedArea("A1");  // ids compare exactly
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  SaveSystem::SetSelectedArea("gone");
  EXPECT_EQ(Areas::CurrentIndex(), 0);
}

TEST_F(AreasTest, SelectionAndUnlocksFollowTheIdWhenTheOrderChanges) {
  WriteChain({0, 100, 300});
  Areas::Unlock(2);
  ASSERT_TRUE(Areas::Select(2));
  // A later build moves "a2" to the middle of the catalogue.
  Write("a2", {{"id", "a2"}, {"order", 1}, {"requiredScore", 100}});
  Write("a1", {{"id", "a1"}, {"order", 2}, {"requiredScore", 300}});
  // Only the content is reloaded. The store still holds the unlock and selection of "a2", which
  // now sits at index 1, while "a1" has moved to index 2 and stays locked.
  UseContent(root);
  ASSERT_EQ(Ids(), (std::vector<std::string>{"a0", "a2", "a1"}));
  EXPECT_EQ(Areas::CurrentIndex(), 1);
  EXPECT_TRUE(Areas::IsUnlocked(1));
  EXPECT_FALSE(Areas::IsUnlocked(2));
}

TEST_F(AreasTest, ABrokenRecordIsSkippedWithAWarningAndTheRestLoad) {
  Log::SetQuiet(true);
  // Discards lines logged earlier, so the count below covers this load alone.
  Log::TakeLines();
  WriteChain({0, 100});
  Write("broken", {{"id", "broken"}, {"colour", "#FFFFFF"}});            // unknown field
  std::ofstream(root / "Areas" / "torn.json") << "{\"id\": \"torn\", ";  // cut short
  EXPECT_EQ(Ids(), (std::vector<std::string>{"a0", "a1"}));
  const std::vector<std::string> lines = Log::TakeLines();
  // Switched back before the assertion, which would leave the test early and keep the log quiet
  // for later tests.
  Log::SetQuiet(false);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("broken.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("colour"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("torn.json"), std::string::npos) << lines[1];
}

// The shipped catalogue, as the game loads it.
TEST_F(AreasTest, TheShippedCatalogueStartsInClassicAndClimbs) {
  UseContent(ORVANTA_CONTENT_DIR);
  const auto& all = Areas::All();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0]->id, "classic");
  EXPECT_EQ(all[0]->displayName, "Clásico");
  EXPECT_EQ(all[0]->requiredScore, 0);
  std::set<std::string> ids;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const AreaData& a = *all[i];
    SCOPED_TRACE(a.id);
    // insert reports false in its second member when the id was already in the set.
    EXPECT_TRUE(ids.insert(a.id).second) << "duplicate id";
    // One weight for each piece size: 1, 2 and 3.
    EXPECT_EQ(a.sizeWeights.size(), 3u);
    EXPECT_GE(a.scoreMultiplier, 1);
    EXPECT_TRUE(a.icon && a.background) << "picture missing";
    // An area that does not use skins has to bring its own slice picture.
    if (!a.useSkins) {
      EXPECT_TRUE(a.sliceSprite);
    }
    // Scores must rise strictly, so a forward step always costs the real difference and never the
    // minimum of one point.
    if (i > 0) {
      EXPECT_GT(a.requiredScore, all[i - 1]->requiredScore);
    }
    // The area is const, and indexing a const JSON object with an absent key is undefined, so the
    // key is asserted before it is read.
    ASSERT_TRUE(a.meta.contains("groups"));
    std::vector<std::string> headings;
    for (const auto& g : a.meta["groups"]) headings.push_back(g["heading"]);
    EXPECT_EQ(headings,
              (std::vector<std::string>{"Identity", "Look", "Slices", "Audio", "Difficulty"}));
    EXPECT_EQ(a.meta["tooltips"]["sizeWeights"],
              "Relative chance of the slices with 1, 2 and 3 pieces");
  }
}

}  // namespace
}  // namespace orv
