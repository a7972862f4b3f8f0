/*
 * Checks how saved progress is encoded, read back and merged. SaveSystem's static calls reach
 * whichever PrefStore was last given to PlayerPrefs, and that store writes to an SQLite file in a
 * temporary folder. Tests compare the store's entries in memory with the rows in the file, or
 * plant raw values and see how the getters read them. Because the PlayerPrefs pointer is shared by
 * the whole process, it is set after the store opens and cleared before the store closes. The
 * merge rule is tested twice: through a store whose file is locked at first, and directly on pairs
 * of entries.
 */
#include "progress/save_system.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <variant>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/pref_store.h"
#include "tests/support/foreign_lock.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

using Stored = std::variant<int, std::string>;

// Takes the store's view in memory, in the same form as Saved(), so the two can be compared
// directly. The variant keeps the kind: an integer 1 and a string "1" do not compare equal.
std::map<std::string, Stored> Contents(PrefStore& store) {
  std::map<std::string, Stored> out;
  for (const auto& e : store.All()) {
    out[e.key] = e.isString ? Stored(e.stringValue) : Stored(e.intValue);
  }
  return out;
}

// Every test runs on a file-backed store, so "saved at once" is checked by reading the file back
// through a second store.
class SaveSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/orv-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    file = (dir / "prefs.db").string();
    ASSERT_TRUE(store.Open(file));
    PlayerPrefs::SetStore(&store);
  }
  // PlayerPrefs lets go of the store first, because the store is a member of the fixture and is
  // destroyed with it.
  void TearDown() override {
    PlayerPrefs::SetStore(nullptr);
    store.Close();
    std::error_code ec;
    // The error_code overload reports a failed clean-up without throwing, so leftovers in /tmp
    // cannot fail a test.
    fs::remove_all(dir, ec);
  }

  // What the file holds once the writer is done, read with SQLite directly (a second store on
  // the file would be refused while this one is open).
  std::map<std::string, Stored> Saved() {
    // Waits for queued writes; without it the query below could run before the latest value is in
    // the file.
    EXPECT_TRUE(store.Flush());
    std::map<std::string, Stored> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rows, nullptr);
    // If the query cannot be prepared, rows stays null, the loop is skipped and the result is an
    // empty map. sqlite3_finalize accepts null.
    while (rows && sqlite3_step(rows) == SQLITE_ROW) {
      // SQLite owns the text and may free it at the next step, so it is copied into a string at
      // once.
      std::string key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      // Kind 1 marks a string row; a row of another kind is read as an integer.
      if (sqlite3_column_int(rows, 1) == 1)
        out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
      else
        out[key] = sqlite3_column_int(rows, 2);
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return out;
  }

  // Writes a raw value the way an older build or another tool might have left it.
  void Put(const std::string& key, Stored value) {
    // Goes to the store directly, past SaveSystem's own limits. This is how a balance of -3 can be
    // planted, which SetTokens would have stored as 0.
    if (auto* i = std::get_if<int>(&value)) {
      store.SetInt(key, *i);
    } else {
      store.SetString(key, std::get<std::string>(value));
    }
    store.Save();
  }

  fs::path dir;
  std::string file;
  // PlayerPrefs holds this object's address during a test, so it is reopened in place and never
  // replaced.
  PrefStore store;
};

TEST_F(SaveSystemTest, FirstLaunchReadsDefaultsAndWritesNothing) {
  EXPECT_EQ(SaveSystem::Tokens(), 0);
  EXPECT_EQ(SaveSystem::SelectedSkin(), 0);
  EXPECT_TRUE(SaveSystem::SoundOn());
  EXPECT_EQ(SaveSystem::SelectedArea(), "");
  EXPECT_TRUE(SaveSystem::VibrationOn());
  EXPECT_EQ(SaveSystem::MusicVolume(), SaveSystem::FullVolume);
  EXPECT_EQ(SaveSystem::EffectsVolume(), SaveSystem::FullVolume);
  EXPECT_FALSE(SaveSystem::HintDone("tap"));
  EXPECT_TRUE(SaveSystem::IsSkinUnlocked(0));
  // Skin 0 is owned without a stored key; other indexes, negative ones included, need one.
  for (int skin : {1, 2, 5, -1}) EXPECT_FALSE(SaveSystem::IsSkinUnlocked(skin)) << skin;
  // No area gets the same treatment as skin 0: even "classic" reads as locked until an unlock is
  // stored.
  for (const char* area : {"classic", "", "mars", "Classic"}) {
    EXPECT_FALSE(SaveSystem::IsAreaUnlocked(area)) << area;
    EXPECT_EQ(SaveSystem::GetHighScore(area), 0) << area;
  }
  // The getters must return defaults without storing them, so both memory and file are still empty
  // here.
  EXPECT_TRUE(store.All().empty());
  EXPECT_TRUE(Saved().empty());
}

// Each write, on an empty store, leaves exactly one key, and leaves it in the file at once.
TEST_F(SaveSystemTest, EveryWriteStoresItsKeyAndSavesAtOnce) {
  // The rows fix the stored format, which existing saves depend on. Skin keys count from 1, so
  // index 2 becomes "Skin3Unlocked". "Audio" is inverted, with 0 for on and 1 for off, while
  // "Vibration" uses 1 for on. Setters limit tokens to 0 or more and volumes to 0..100, but a skin
  // of -2 is stored as given. The ids "classic" and "" share the plain "HighScore" key, and the
  // hint "tap" uses plain "HintDone".
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string key;
    Stored value;
  } cases[] = {
      {"tokens", [] { SaveSystem::SetTokens(7); }, "Token", 7},
      {"negative tokens", [] { SaveSystem::SetTokens(-5); }, "Token", 0},
      {"skin", [] { SaveSystem::SetSelectedSkin(3); }, "Skin", 3},
      {"out-of-range skin", [] { SaveSystem::SetSelectedSkin(-2); }, "Skin", -2},
      {"unlock skin 0", [] { SaveSystem::UnlockSkin(0); }, "Skin1Unlocked", 1},
      {"unlock skin 2", [] { SaveSystem::UnlockSkin(2); }, "Skin3Unlocked", 1},
      {"unlock skin 11", [] { SaveSystem::UnlockSkin(11); }, "Skin12Unlocked", 1},
      {"sound off", [] { SaveSystem::SetSoundOn(false); }, "Audio", 1},
      {"sound on", [] { SaveSystem::SetSoundOn(true); }, "Audio", 0},
      {"area", [] { SaveSystem::SetSelectedArea("mars"); }, "Area", std::string("mars")},
      {"no area", [] { SaveSystem::SetSelectedArea(""); }, "Area", std::string("")},
      {"unlock area", [] { SaveSystem::UnlockArea("mars"); }, "AreaUnlocked_mars", 1},
      {"unlock empty id", [] { SaveSystem::UnlockArea(""); }, "AreaUnlocked_", 1},
      {"classic best", [] { SaveSystem::SubmitScore("classic", 10); }, "HighScore", 10},
      {"empty-id best", [] { SaveSystem::SubmitScore("", 11); }, "HighScore", 11},
      {"case matters", [] { SaveSystem::SubmitScore("Classic", 12); }, "HighScore_Classic", 12},
      {"other area best", [] { SaveSystem::SubmitScore("mars", 13); }, "HighScore_mars", 13},
      {"id kept as is", [] { SaveSystem::UnlockArea("Área 'x'; --"); }, "AreaUnlocked_Área 'x'; --",
       1},
      {"vibration off", [] { SaveSystem::SetVibrationOn(false); }, "Vibration", 0},
      {"vibration on", [] { SaveSystem::SetVibrationOn(true); }, "Vibration", 1},
      {"music volume", [] { SaveSystem::SetMusicVolume(40); }, "MusicVolume", 40},
      {"music volume too high", [] { SaveSystem::SetMusicVolume(180); }, "MusicVolume", 100},
      {"effects volume", [] { SaveSystem::SetEffectsVolume(0); }, "EffectsVolume", 0},
      {"effects volume negative", [] { SaveSystem::SetEffectsVolume(-4); }, "EffectsVolume", 0},
      {"the tap hint's old key", [] { SaveSystem::SetHintDone("tap"); }, "HintDone", 1},
      {"another hint", [] { SaveSystem::SetHintDone("full"); }, "HintDone_full", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties memory and file before each row, so a key left by the previous row cannot pass for
    // this one's.
    store.DeleteAll();
    store.Save();
    c.write();
    // Comparing whole maps also catches a setter that writes a second key, which a lookup of one
    // key would miss.
    const std::map<std::string, Stored> expected{{c.key, c.value}};
    EXPECT_EQ(Contents(store), expected);
    EXPECT_EQ(Saved(), expected);
  }
}

TEST_F(SaveSystemTest, ReadersDecodeStoredValues) {
  // Each row plants one raw value and asks a getter about it. Any integer but 0 in "Audio" means
  // off, whereas an unlock counts only when it is exactly 1. Volumes are limited on reading too,
  // so 250 reads as 100, but tokens are not. A value of the wrong kind gives the default.
  // "HintDone_" has 9 characters, so names of 55 and 56 make keys of 64 and 65, one on each side
  // of the limit.
  struct Case {
    std::string key;
    Stored value;
    std::function<bool()> check;
  } cases[] = {
      {"Audio", 0, [] { return SaveSystem::SoundOn(); }},
      {"Audio", 1, [] { return !SaveSystem::SoundOn(); }},
      {"Audio", 2, [] { return !SaveSystem::SoundOn(); }},
      {"Audio", -1, [] { return !SaveSystem::SoundOn(); }},
      {"Audio", std::string("1"), [] { return SaveSystem::SoundOn(); }},  // wrong kind: absent
      {"Token", 42, [] { return SaveSystem::Tokens() == 42; }},
      {"Token", -3, [] { return SaveSystem::Tokens() == -3; }},  // read unchanged
      {"Token", std::string("9"), [] { return SaveSystem::Tokens() == 0; }},
      {"Skin", 99, [] { return SaveSystem::SelectedSkin() == 99; }},
      {"Area", std::string("Área 2"), [] { return SaveSystem::SelectedArea() == "Área 2"; }},
      {"Area", 5, [] { return SaveSystem::SelectedArea().empty(); }},
      {"Skin3Unlocked", 1, [] { return SaveSystem::IsSkinUnlocked(2); }},
      {"Skin3Unlocked", 2, [] { return !SaveSystem::IsSkinUnlocked(2); }},
      {"Skin2Unlocked", 1, [] { return !SaveSystem::IsSkinUnlocked(2); }},
      {"Skin1Unlocked", 0, [] { return SaveSystem::IsSkinUnlocked(0); }},
      {"AreaUnlocked_mars", 1, [] { return SaveSystem::IsAreaUnlocked("mars"); }},
      {"AreaUnlocked_mars", 2, [] { return !SaveSystem::IsAreaUnlocked("mars"); }},
      {"AreaUnlocked_mars", 1, [] { return !SaveSystem::IsAreaUnlocked("Mars"); }},
      {"HighScore", 50, [] { return SaveSystem::GetHighScore("classic") == 50; }},
      {"HighScore", 50, [] { return SaveSystem::GetHighScore("") == 50; }},
      {"HighScore", 50, [] { return SaveSystem::GetHighScore("Classic") == 0; }},
      {"HighScore_classic", 50, [] { return SaveSystem::GetHighScore("classic") == 0; }},
      {"HighScore_mars", 8, [] { return SaveSystem::GetHighScore("mars") == 8; }},
      {"Vibration", 0, [] { return !SaveSystem::VibrationOn(); }},
      {"Vibration", 7, [] { return SaveSystem::VibrationOn(); }},
      {"MusicVolume", 250, [] { return SaveSystem::MusicVolume() == 100; }},
      {"MusicVolume", -3, [] { return SaveSystem::MusicVolume() == 0; }},
      {"EffectsVolume", 35, [] { return SaveSystem::EffectsVolume() == 35; }},
      {"EffectsVolume", std::string("35"), [] { return SaveSystem::EffectsVolume() == 100; }},
      {"HintDone", 1, [] { return SaveSystem::HintDone("tap") && !SaveSystem::HintDone("full"); }},
      {"HintDone_full", 1,
       [] { return SaveSystem::HintDone("full") && !SaveSystem::HintDone("tap"); }},
      // Names around the longest key spelt without the heap (64 characters), and past it.
      {"HintDone_" + std::string(55, 'n'), 1,
       [] { return SaveSystem::HintDone(std::string(55, 'n')) && !SaveSystem::HintDone("n"); }},
      {"HintDone_" + std::string(56, 'n'), 1,
       [] { return SaveSystem::HintDone(std::string(56, 'n')) && !SaveSystem::HintDone("n"); }},
      {"HintDone_" + std::string(200, 'n'), 1,
       [] { return SaveSystem::HintDone(std::string(200, 'n')); }},
  };
  for (const Case& c : cases) {
    store.DeleteAll();
    Put(c.key, c.value);
    // Taken after Put and before the getter runs, so that the last check can show that reading an
    // odd value does not correct it in the store.
    const auto before = Saved();
    EXPECT_TRUE(c.check()) << c.key << " = "
                           << (std::holds_alternative<int>(c.value)
                                   ? std::to_string(std::get<int>(c.value))
                                   : std::get<std::string>(c.value));
    EXPECT_EQ(Contents(store), before) << "a getter wrote " << c.key;
  }
}

// A stored 2 reads as off. Switching on must replace it with a plain 0, and not merely change what
// the getter returns.
TEST_F(SaveSystemTest, SoundSwitchRewritesAnOddStoredValue) {
  Put("Audio", 2);
  EXPECT_FALSE(SaveSystem::SoundOn());
  SaveSystem::SetSoundOn(true);
  EXPECT_TRUE(SaveSystem::SoundOn());
  EXPECT_EQ(std::get<int>(Saved().at("Audio")), 0);
}

TEST_F(SaveSystemTest, SubmitScoreFilesOnlyNewBests) {
  // With nothing stored the best reads as 0, so a score of 0 is only a tie and -4 is lower.
  // Neither may create a key.
  EXPECT_FALSE(SaveSystem::SubmitScore("mars", 0));
  EXPECT_FALSE(SaveSystem::SubmitScore("mars", -4));
  EXPECT_TRUE(store.All().empty());

  EXPECT_TRUE(SaveSystem::SubmitScore("mars", 30));
  EXPECT_EQ(SaveSystem::GetHighScore("mars"), 30);
  const auto after = Saved();
  EXPECT_FALSE(SaveSystem::SubmitScore("mars", 30));  // a tie is not a record
  EXPECT_FALSE(SaveSystem::SubmitScore("mars", 29));
  // A refused score must leave the file exactly as it was.
  EXPECT_EQ(Saved(), after);
  EXPECT_TRUE(SaveSystem::SubmitScore("mars", 31));
  EXPECT_EQ(std::get<int>(Saved().at("HighScore_mars")), 31);
  EXPECT_EQ(SaveSystem::GetHighScore("classic"), 0);  // areas keep separate bests
}

TEST_F(SaveSystemTest, LegacyBestCountsForClassic) {
  Put("HighScore", 50);
  EXPECT_FALSE(SaveSystem::SubmitScore("classic", 50));
  EXPECT_FALSE(SaveSystem::SubmitScore("", 40));
  EXPECT_TRUE(SaveSystem::SubmitScore("Classic", 40));  // a different area
  EXPECT_TRUE(SaveSystem::SubmitScore("classic", 51));
  // Against the stored 50, another 50 ties and 40 is lower, so only 51 replaces it. "Classic"
  // differs in case and gets its own key, where 40 is a first best. No "HighScore_classic" may
  // appear.
  const std::map<std::string, Stored> expected{{"HighScore", 51}, {"HighScore_Classic", 40}};
  EXPECT_EQ(Saved(), expected);
}

// Progress is keyed by area id, never by catalogue position, and survives a restart.
TEST_F(SaveSystemTest, ProgressSurvivesARestart) {
  SaveSystem::SetTokens(12);
  SaveSystem::SetSelectedSkin(2);
  SaveSystem::UnlockSkin(2);
  SaveSystem::SetSoundOn(false);
  SaveSystem::UnlockArea("nebula");
  SaveSystem::SetSelectedArea("nebula");
  SaveSystem::SubmitScore("nebula", 77);

  // Imitates a restart by detaching, closing and reopening the same path. There is no Flush here,
  // so the setters' values must be in the file by the time Open reads it.
  PlayerPrefs::SetStore(nullptr);
  store.Close();
  ASSERT_TRUE(store.Open(file));
  PlayerPrefs::SetStore(&store);

  EXPECT_EQ(SaveSystem::Tokens(), 12);
  EXPECT_EQ(SaveSystem::SelectedSkin(), 2);
  EXPECT_TRUE(SaveSystem::IsSkinUnlocked(2));
  EXPECT_FALSE(SaveSystem::SoundOn());
  EXPECT_TRUE(SaveSystem::IsAreaUnlocked("nebula"));
  EXPECT_EQ(SaveSystem::SelectedArea(), "nebula");
  EXPECT_EQ(SaveSystem::GetHighScore("nebula"), 77);
}

// A store another program kept locked at start is loaded once it is free; what was played
// meanwhile on defaults is merged in: the tokens earned (less those spent) are added to the
// stored balance, each best keeps the higher score, unlocks on either side stay, and the stored
// choices win. The file holds the merged values at once.
TEST_F(SaveSystemTest, ALateLoadAddsWhatWasEarnedMeanwhileAndKeepsTheBetterOfEach) {
  // These values are the earlier session, the stored side of the merge: 40 tokens, bests of 900
  // and 50, skin 1, one area and the sound off.
  SaveSystem::SetTokens(40);
  SaveSystem::SubmitScore("classic", 900);
  SaveSystem::SubmitScore("nebula", 50);
  SaveSystem::UnlockSkin(1);
  SaveSystem::SetSelectedSkin(1);
  SaveSystem::UnlockArea("nebula");
  SaveSystem::SetSelectedArea("nebula");
  SaveSystem::SetSoundOn(false);
  PlayerPrefs::SetStore(nullptr);
  store.Close();

  // The lock has to be taken between Close and Open: our own store must have let go of the file,
  // and the next Open must find it busy.
  test::ForeignLock other(file);
  // Set before Open, so the rule is already in place whenever the delayed load happens.
  store.SetLateLoadMerge(SaveSystem::MergeLateLoad);
  ASSERT_TRUE(store.Open(file));
  // If the store were not waiting, the calls below would act on the stored values and the test
  // would say nothing about merging.
  ASSERT_EQ(store.status(), PrefStore::Status::Waiting);
  PlayerPrefs::SetStore(&store);
  Log::TakeLines();
  // Played on defaults: 7 tokens earned, a skin bought for 5, three runs, the switch flipped on.
  SaveSystem::SetTokens(SaveSystem::Tokens() + 7);
  // The balance starts from the default 0, so it goes to 7 and then to 2 after the purchase. The
  // merge adds that difference to the stored 40, giving 42.
  SaveSystem::BuySkin(3, 5);
  SaveSystem::SubmitScore("classic", 120);
  SaveSystem::SubmitScore("nebula", 80);
  SaveSystem::SubmitScore("ember", 30);
  SaveSystem::UnlockArea("ember");
  // Ends with "Audio" written as 0 against the 1 in the file, so the merge has a real conflict to
  // settle.
  SaveSystem::SetSoundOn(false);
  SaveSystem::SetSoundOn(true);
  // The flush cannot succeed while the other lock is held, so what was played so far is not in the
  // file yet.
  EXPECT_FALSE(store.Flush(0.3));
  other.Release();
  ASSERT_TRUE(store.Flush());

  // Bool results become the integers 0 and 1 inside Stored, which is why the expected values for
  // unlocks and the sound switch are numbers.
  struct Case {
    const char* what;
    std::function<Stored()> read;
    Stored expected;
  };
  const Case cases[] = {
      {"tokens: stored plus earned less spent", [] { return Stored(SaveSystem::Tokens()); }, 42},
      {"a stored best beats a lower one",
       [] { return Stored(SaveSystem::GetHighScore("classic")); }, 900},
      {"a higher best made meanwhile stays",
       [] { return Stored(SaveSystem::GetHighScore("nebula")); }, 80},
      {"a best only made meanwhile", [] { return Stored(SaveSystem::GetHighScore("ember")); }, 30},
      {"the skin bought meanwhile stays owned",
       [] { return Stored(SaveSystem::IsSkinUnlocked(3)); }, 1},
      {"a skin owned before stays owned", [] { return Stored(SaveSystem::IsSkinUnlocked(1)); }, 1},
      {"areas unlocked on either side",
       [] {
         // Adding the two bools gives 2 only if both areas are unlocked, the one from the file and
         // the one opened meanwhile.
         return Stored(SaveSystem::IsAreaUnlocked("nebula") + SaveSystem::IsAreaUnlocked("ember"));
       },
       2},
      {"the stored skin choice", [] { return Stored(SaveSystem::SelectedSkin()); }, 1},
      {"the stored area choice", [] { return Stored(SaveSystem::SelectedArea()); }, "nebula"},
      {"the stored sound switch", [] { return Stored(SaveSystem::SoundOn()); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
  const std::map<std::string, Stored> inFile = Saved();
  // The merged values must have been written back too, and not only be held in memory.
  EXPECT_EQ(inFile, Contents(store));
  EXPECT_EQ(inFile.at("Token"), Stored(42));
}

// The rule key by key, at its edges: a balance never overflows nor drops below 0, an unlock
// counts only as 1, and a value of the wrong kind or an unknown key keeps what is stored.
TEST(SaveSystemMerge, EachKeyKeepsWhatItsMeaningSays) {
  // Both helpers leave the field of the other kind at 0 or empty, so the checks below can compare
  // every field of an entry.
  auto i = [](const char* key, int v) { return PrefStore::Entry{key, false, v, ""}; };
  auto s = [](const char* key, const char* v) { return PrefStore::Entry{key, true, 0, v}; };
  struct Case {
    PrefStore::Entry stored, meanwhile;
    int kept;  // the kept integer (stored string entries must come back unchanged)
  };
  // INT_MAX - 2 plus 5 would overflow, so it stops at INT_MAX; -9 plus 4 is -5, which is raised to
  // 0. "HighScores" and "SkinXUnlocked" only resemble known keys, so their stored values stay. In
  // "AreaUnlocked_moon" neither 7 nor 2 counts as an unlock, and the stored 7 is left alone. The 0
  // in the last row is just the unused integer of a string entry.
  const Case cases[] = {
      {i("Token", INT_MAX - 2), i("Token", 5), INT_MAX},
      {i("Token", -9), i("Token", 4), 0},
      {i("HighScore", 3), i("HighScore", 8), 8},
      {i("HighScore_moon", 9), i("HighScore_moon", 8), 9},
      {i("HighScores", 9), i("HighScores", 20), 9},  // not a best-score key
      {i("Skin12Unlocked", 0), i("Skin12Unlocked", 1), 1},
      {i("Skin2Unlocked", 1), i("Skin2Unlocked", 0), 1},
      {i("SkinXUnlocked", 0), i("SkinXUnlocked", 1), 0},
      {i("AreaUnlocked_moon", 7), i("AreaUnlocked_moon", 2), 7},
      {i("Skin", 2), i("Skin", 4), 2},
      {i("Audio", 1), i("Audio", 0), 1},
      {i("Vibration", 0), i("Vibration", 1), 0},
      {i("MusicVolume", 30), i("MusicVolume", 90), 30},
      {i("HintDone", 0), i("HintDone", 1), 1},
      {i("HintDone_full", 1), i("HintDone_full", 0), 1},
      {i("Token", 40), s("Token", "12"), 40},
      {s("Token", "abc"), i("Token", 3), 0},
  };
  for (const Case& c : cases) {
    // Only the integers are shown, so a string entry appears as 0 in a failure message.
    SCOPED_TRACE(c.stored.key + " " + std::to_string(c.stored.intValue) + " / " +
                 std::to_string(c.meanwhile.intValue));
    const PrefStore::Entry kept = SaveSystem::MergeLateLoad(c.stored, c.meanwhile);
    EXPECT_EQ(kept.key, c.stored.key);
    // The result keeps the stored entry's kind, even when the value from meanwhile is of the other
    // one.
    EXPECT_EQ(kept.isString, c.stored.isString);
    EXPECT_EQ(kept.intValue, c.kept);
    EXPECT_EQ(kept.stringValue, c.stored.stringValue);
  }
}

}  // namespace
}  // namespace orv
