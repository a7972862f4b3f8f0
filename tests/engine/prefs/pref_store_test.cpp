#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "tests/support/foreign_lock.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs raw SQL on a file, for building files the store did not write.
void RawSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A valid store file with enough rows to span several pages.
void WriteLargeStore(const fs::path& path) {
  PrefStore store;
  ASSERT_TRUE(store.Open(path.string()));
  for (int i = 0; i < 300; ++i) {
    store.SetString("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
  }
  store.Save();
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orv-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    file = (dir / "prefs.db").string();
    Log::SetQuiet(true);
    Log::TakeLines();
  }
  void TearDown() override {
    Log::SetQuiet(false);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path dir;
  std::string file;
};

// Keys and values that an SQL string built by hand would get wrong.
const char* const AwkwardKeys[] = {
    "",      "Token", "it's",           "say \"hi\"",  "'; DROP TABLE prefs; --",
    "a%_b*", "?1",    "línea ñ ¡Área!", "back\\slash", "tab\tnew\nline",
};

TEST_F(PrefStoreTest, SavedValuesSurviveReopen) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(store.Persistent());
    for (const char* key : AwkwardKeys) store.SetString(key, std::string(key) + "|" + key);
    store.SetInt("max", INT_MAX);
    store.SetInt("min", INT_MIN);
    store.SetInt("zero", 0);
    store.SetString("empty", "");
    store.SetInt("changes kind", 5);
    store.SetString("changes kind", "now a string");
    store.Save();
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  for (const char* key : AwkwardKeys) {
    EXPECT_EQ(store.GetString(key, "missing"), std::string(key) + "|" + key) << key;
  }
  EXPECT_EQ(store.GetInt("max"), INT_MAX);
  EXPECT_EQ(store.GetInt("min"), INT_MIN);
  EXPECT_TRUE(store.HasKey("zero"));
  EXPECT_EQ(store.GetInt("zero", 7), 0);
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "default"), "");
  EXPECT_EQ(store.GetString("changes kind"), "now a string");
  EXPECT_EQ(store.GetInt("changes kind", -1), -1);
  EXPECT_TRUE(Log::TakeLines().empty());
}

TEST_F(PrefStoreTest, OnlySavedChangesReachTheFile) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("kept", 1);
    store.SetInt("deleted", 2);
    store.SetInt("changed", 3);
    store.Save();
    store.DeleteKey("deleted");
    store.SetInt("changed", 4);
    store.SetInt("added", 5);
    store.Save();
    store.SetInt("unsaved", 6);
    store.SetInt("kept", 100);
    store.DeleteKey("changed");
  }  // closed without saving
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  std::vector<std::string> keys;
  for (const auto& e : store.All()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"added", "changed", "kept"}));
  EXPECT_EQ(store.GetInt("kept"), 1);
  EXPECT_EQ(store.GetInt("changed"), 4);
  EXPECT_FALSE(store.HasKey("deleted"));
}

TEST_F(PrefStoreTest, DeleteAllClearsTheFileOnSave) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.Save();
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("after", 2);
    store.Save();
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  ASSERT_EQ(store.All().size(), 1u);
  EXPECT_EQ(store.GetInt("after"), 2);
}

TEST_F(PrefStoreTest, AllIsSortedAndTyped) {
  PrefStore store;  // never opened: memory only
  EXPECT_FALSE(store.Persistent());
  store.SetString("b", "two");
  store.SetInt("a", 1);
  store.SetInt("c", -3);
  auto all = store.All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].key, "a");
  EXPECT_FALSE(all[0].isString);
  EXPECT_EQ(all[0].intValue, 1);
  EXPECT_EQ(all[1].key, "b");
  EXPECT_TRUE(all[1].isString);
  EXPECT_EQ(all[1].stringValue, "two");
  EXPECT_EQ(all[2].intValue, -3);
  store.Save();  // nothing to write to; must be harmless
  EXPECT_EQ(store.GetInt("c"), -3);
}

TEST_F(PrefStoreTest, KindMismatchAndMissingKeysReadAsDefault) {
  PrefStore store;
  store.SetInt("int", 42);
  store.SetString("str", "hello");
  struct Case {
    const char* key;
    int intDefault;
    int expectedInt;
    const char* stringDefault;
    const char* expectedString;
  } cases[] = {
      {"int", 9, 42, "d", "d"},     // an integer read as a string gives the default
      {"str", 9, 9, "d", "hello"},  // a string read as an integer gives the default
      {"missing", -1, -1, "d", "d"},
      {"INT", 9, 9, "d", "d"},  // keys are case-sensitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.GetInt(c.key, c.intDefault), c.expectedInt) << c.key;
    EXPECT_EQ(store.GetString(c.key, c.stringDefault), c.expectedString) << c.key;
  }
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetString("missing"), "");
  EXPECT_FALSE(store.HasKey("missing"));
}

// The child saves, changes more without saving, and dies by SIGKILL with no chance to clean up.
TEST_F(PrefStoreTest, SaveSurvivesSigkill) {
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("before", 1);
    store.Save();
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefStore store;
    if (!store.Open(file)) _exit(2);
    store.SetInt("before", 2);
    store.SetString("saved", "yes");
    store.Save();
    if (!store.Flush()) _exit(4);
    store.SetInt("unsaved", 3);
    store.SetInt("before", 4);
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.GetString("saved"), "yes");
  EXPECT_EQ(store.GetInt("before"), 2);
  EXPECT_FALSE(store.HasKey("unsaved"));
  EXPECT_TRUE(Log::TakeLines().empty());
}

struct Damage {
  const char* name;
  void (*apply)(const fs::path&);
  bool ours;  // recognisably this game's store: moved aside even at a path the user chose
};

struct DamageCase {
  Damage damage;
  PrefStore::Location location;
};

std::string DamageName(const ::testing::TestParamInfo<DamageCase>& param) {
  return std::string(param.param.damage.name) +
         (param.param.location == PrefStore::Location::Default ? "AtDefault" : "AtChosen");
}

class DamagedFileTest : public PrefStoreTest, public ::testing::WithParamInterface<DamageCase> {};

// A damaged store, or anything at the default location, is moved aside and the store starts
// empty; a file at a chosen path that is not recognisably ours is refused and left as it was.
TEST_P(DamagedFileTest, IsMovedAsideOnlyWhenItIsOursToMove) {
  const auto& [damage, location] = GetParam();
  damage.apply(file);
  const std::string original = ReadBytes(file);
  ASSERT_FALSE(original.empty());
  const bool moves = damage.ours || location == PrefStore::Location::Default;

  {
    PrefStore store;
    EXPECT_EQ(store.Open(file, location), moves);
    auto lines = Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("prefs: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(file + " "), std::string::npos) << lines[0];
    EXPECT_TRUE(store.All().empty());
    if (!moves) {
      EXPECT_EQ(store.status(), PrefStore::Status::Refused);
      EXPECT_NE(lines[0].find("left untouched"), std::string::npos) << lines[0];
      EXPECT_EQ(ReadBytes(file), original);
      EXPECT_FALSE(fs::exists(file + ".corrupt"));
      return;
    }
    EXPECT_NE(lines[0].find(file + ".corrupt"), std::string::npos) << lines[0];
    EXPECT_EQ(ReadBytes(file + ".corrupt"), original);
    store.SetInt("fresh", 7);
    store.Save();
  }
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.GetInt("fresh"), 7);
  EXPECT_TRUE(Log::TakeLines().empty());
}

const Damage Damages[] = {
    {"Garbage",
     [](const fs::path& f) { WriteBytes(f, "this is not a database, just some text\n"); }, false},
    {"TruncatedToHalf",
     [](const fs::path& f) {
       WriteLargeStore(f);
       fs::resize_file(f, fs::file_size(f) / 2);
     },
     true},
    {"TruncatedInsideHeader",  // too short to tell whose it was
     [](const fs::path& f) {
       WriteLargeStore(f);
       fs::resize_file(f, 60);
     },
     false},
    {"OverwrittenPage",
     [](const fs::path& f) {
       WriteLargeStore(f);
       std::string bytes = ReadBytes(f);
       for (size_t i = 4096; i < 4096 + 512 && i < bytes.size(); ++i) bytes[i] = '\x5a';
       WriteBytes(f, bytes);
     },
     true},
    {"ForeignDatabase",
     [](const fs::path& f) {
       RawSql(f,
              "CREATE TABLE scores (name TEXT, points INTEGER);"
              "INSERT INTO scores VALUES ('x', 1);");
     },
     false},
    {"ForeignEmptyDatabase",  // another program's database with no table yet
     [](const fs::path& f) { RawSql(f, "PRAGMA user_version = 7; VACUUM;"); }, false},
};

std::vector<DamageCase> AllDamageCases() {
  std::vector<DamageCase> cases;
  for (const Damage& d : Damages)
    for (auto where : {PrefStore::Location::Chosen, PrefStore::Location::Default})
      cases.push_back({d, where});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(AllDamageCases()), DamageName);

// Whatever is not a regular file is refused wherever it is, and nothing is created beside it; a
// symbolic link to nothing is not followed (its target would be a file nobody named).
TEST_F(PrefStoreTest, DirectoriesDevicesAndPipesAreRefusedUntouched) {
  fs::create_directory(dir / "a-directory");
  ASSERT_EQ(mkfifo((dir / "a-pipe").c_str(), 0644), 0);
  fs::create_symlink(dir / "elsewhere.db", dir / "a-dangling-link");
  const struct {
    std::string path;
    const char* what;
  } cases[] = {{(dir / "a-directory").string(), "a directory"},
               {(dir / "a-pipe").string(), "a pipe"},
               {"/dev/null", "a device node"},
               {(dir / "a-dangling-link").string(), "a symbolic link to a missing file"}};
  for (const auto& c : cases) {
    for (auto where : {PrefStore::Location::Chosen, PrefStore::Location::Default}) {
      PrefStore store;
      EXPECT_FALSE(store.Open(c.path, where)) << c.path;
      EXPECT_EQ(store.status(), PrefStore::Status::Refused);
      auto lines = Log::TakeLines();
      ASSERT_EQ(lines.size(), 1u) << c.path;
      EXPECT_NE(lines[0].find(c.what), std::string::npos) << lines[0];
      EXPECT_EQ(store.refusal(), lines[0].substr(7));
      EXPECT_FALSE(fs::exists(c.path + ".corrupt")) << c.path;
      EXPECT_FALSE(fs::exists(c.path + "-journal")) << c.path;
      store.SetInt("a", 1);
      store.Save();  // memory only
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "a-directory"));
  EXPECT_TRUE(fs::is_empty(dir / "a-directory"));
  EXPECT_TRUE(fs::is_fifo(dir / "a-pipe"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere.db"));
  EXPECT_TRUE(fs::is_symlink(dir / "a-dangling-link"));
}

TEST_F(PrefStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  WriteBytes(file + ".corrupt", "first");
  WriteBytes(file + ".corrupt.1", "second");
  WriteBytes(file, "third, also not a database");
  PrefStore store;
  EXPECT_TRUE(store.Open(file, PrefStore::Location::Default));
  auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file + ".corrupt.2"), std::string::npos) << lines[0];
  EXPECT_EQ(ReadBytes(file + ".corrupt"), "first");
  EXPECT_EQ(ReadBytes(file + ".corrupt.1"), "second");
  EXPECT_EQ(ReadBytes(file + ".corrupt.2"), "third, also not a database");
}

TEST_F(PrefStoreTest, EmptyFileIsANewStore) {
  WriteBytes(file, "");
  PrefStore store;
  EXPECT_TRUE(store.Open(file));
  EXPECT_TRUE(Log::TakeLines().empty());
  EXPECT_FALSE(fs::exists(file + ".corrupt"));
}

// The parent of the file is a regular file, so nothing can be created there (even as root).
TEST_F(PrefStoreTest, UncreatableFileWarnsOnceAndWorksInMemory) {
  WriteBytes(dir / "not-a-dir", "x");
  const std::string bad = (dir / "not-a-dir" / "prefs.db").string();
  PrefStore store;
  EXPECT_FALSE(store.Open(bad));
  EXPECT_FALSE(store.Persistent());
  auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("prefs: ", 0), 0u);
  EXPECT_NE(lines[0].find(bad), std::string::npos) << lines[0];

  store.SetInt("a", 1);
  store.Save();
  store.Save();
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_TRUE(Log::TakeLines().empty());
}

TEST_F(PrefStoreTest, MalformedRowsAreSkippedWithOneWarning) {
  RawSql(file,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)"
         " WITHOUT ROWID;"
         "INSERT INTO prefs VALUES ('good', 0, 5), ('name', 1, 'Ana'),"
         " ('bad kind', 7, 1), ('int as text', 0, 'five'), ('too big', 0, 3000000000);");
  PrefStore store;
  EXPECT_TRUE(store.Open(file));
  auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("3 malformed"), std::string::npos) << lines[0];
  EXPECT_EQ(store.GetInt("good"), 5);
  EXPECT_EQ(store.GetString("name"), "Ana");
  EXPECT_FALSE(store.HasKey("bad kind"));
  EXPECT_FALSE(store.HasKey("too big"));
  // Writing a malformed key replaces its row.
  store.SetInt("int as text", 5);
  store.Save();
  store.Close();
  PrefStore again;
  EXPECT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("int as text"), 5);
  EXPECT_EQ(again.All().size(), 3u);
}

TEST_F(PrefStoreTest, ReopeningDropsUnsavedState) {
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  store.SetInt("saved", 1);
  store.Save();
  store.SetInt("pending", 2);
  ASSERT_TRUE(store.Open(file));
  EXPECT_FALSE(store.HasKey("pending"));
  EXPECT_EQ(store.GetInt("saved"), 1);
  store.Close();
  EXPECT_FALSE(store.Persistent());
  EXPECT_TRUE(store.All().empty());
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

using test::ForeignLock;

// Locked is never corrupt: the store runs on, loads the file once it is free and saves then.
// For a key both sides hold, the stored value wins unless a merge says otherwise (only then is
// the merge asked); what the merge keeps is saved without another Save; keys one side holds keep
// their value.
TEST_F(PrefStoreTest, AStoreLockedAtOpenIsWaitedForNeverMovedAside) {
  struct Case {
    const char* name;
    PrefStore::LateLoadMerge merge;
    int token;  // stored 40, earned 1 meanwhile
  };
  auto add = [](const PrefStore::Entry& stored, const PrefStore::Entry& meanwhile) {
    PrefStore::Entry kept = stored;
    kept.intValue += meanwhile.intValue;
    return kept;
  };
  for (const Case& c : {Case{"the file wins", nullptr, 40}, Case{"a merge that adds", add, 41}}) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    {
      PrefStore store;
      ASSERT_TRUE(store.Open(file));
      store.SetInt("Token", 40);
      store.SetInt("HighScore", 900);
      store.Save();
    }
    const std::string original = ReadBytes(file);
    ForeignLock other(file);
    PrefStore store;
    int merges = 0;
    if (c.merge)
      store.SetLateLoadMerge([&](const PrefStore::Entry& a, const PrefStore::Entry& b) {
        ++merges;
        EXPECT_EQ(a.key, "Token");
        return c.merge(a, b);
      });
    EXPECT_TRUE(store.Open(file));
    EXPECT_EQ(store.status(), PrefStore::Status::Waiting);
    auto lines = Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(file + ".corrupt"));
    EXPECT_EQ(ReadBytes(file), original);

    store.SetInt("Token", 1);  // earned on defaults while the file was locked
    store.SetInt("Audio", 1);
    store.Save();
    EXPECT_FALSE(store.Flush(0.3));  // still locked: pending, not lost
    other.Release();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.status(), PrefStore::Status::Saving);
    EXPECT_EQ(merges, c.merge ? 1 : 0);
    EXPECT_EQ(store.GetInt("HighScore"), 900);
    EXPECT_EQ(store.GetInt("Token"), c.token);
    EXPECT_EQ(store.GetInt("Audio"), 1);
    store.SetInt("Skin", 2);  // play after the load saves as usual
    store.Save();
    store.Close();

    PrefStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("HighScore"), 900);
    EXPECT_EQ(again.GetInt("Token"), c.token);
    EXPECT_EQ(again.GetInt("Audio"), 1);
    EXPECT_EQ(again.GetInt("Skin"), 2);
    Log::TakeLines();
  }
}

// A save while another program holds the lock returns at once (the writer waits, not the
// frame) and reaches the file once the lock is gone; nothing saved is lost at close.
TEST_F(PrefStoreTest, SavingUnderAForeignLockNeverBlocksAndIsWrittenLater) {
  PrefStore store;
  ASSERT_TRUE(store.Open(file));
  store.SetInt("a", 1);
  store.Save();
  ASSERT_TRUE(store.Flush());
  {
    ForeignLock other(file);
    store.SetInt("a", 2);
    store.SetString("b", "two");
    store.Save();
    EXPECT_FALSE(store.Flush(0.3));
    store.SetInt("c", 3);
    store.Save();
  }
  store.Close();  // flushes what was saved
  PrefStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("a"), 2);
  EXPECT_EQ(again.GetString("b"), "two");
  EXPECT_EQ(again.GetInt("c"), 3);
  for (const std::string& line : Log::TakeLines())
    EXPECT_EQ(line.find("corrupt"), std::string::npos) << line;
}

// One game per store: a second one is refused (one line) instead of overwriting the first's
// progress with its own; once the first closes, the store opens again.
TEST_F(PrefStoreTest, ASecondGameOnTheSameStoreIsRefused) {
  PrefStore first;
  ASSERT_TRUE(first.Open(file));
  first.SetInt("Token", 3);
  first.Save();
  PrefStore second;
  EXPECT_FALSE(second.Open(file));
  EXPECT_EQ(second.status(), PrefStore::Status::Refused);
  EXPECT_NE(second.refusal().find("in use"), std::string::npos) << second.refusal();
  ASSERT_EQ(Log::TakeLines().size(), 1u);
  first.SetInt("Token", 6);
  first.Save();
  first.Close();
  ASSERT_TRUE(second.Open(file));
  EXPECT_EQ(second.GetInt("Token"), 6);
}

// The commit hook (the web build persists its file system there) runs once a save is in the
// file, never for a save still held back by another program's lock.
std::string hookFile;
std::atomic<int> hookCalls{0};
std::atomic<int> hookSawValue{-1};
void CountCommit() {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(hookFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'a'", -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      value = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  hookSawValue = value;
  ++hookCalls;
}

TEST_F(PrefStoreTest, CommitHookRunsAfterEachCommittedSaveOnly) {
  hookFile = file;
  hookCalls = 0;
  prefs::SetCommitHook(&CountCommit);
  {
    PrefStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    store.Save();
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(hookSawValue, 1);  // the row was in the file when the hook ran
    {
      ForeignLock other(file);
      store.SetInt("a", 2);
      store.Save();
      EXPECT_FALSE(store.Flush(0.3));
      EXPECT_EQ(hookCalls, 1);
    }
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(hookSawValue, 2);
  }
  prefs::SetCommitHook(nullptr);
}

}  // namespace
}  // namespace orv
