// What the game writes (a screenshot, the captured audio, the preference store) never lands on
// another of its files nor on anything but a regular file, and the store says honestly what
// could not be saved and why (another program's lock, a full disk).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "game_process.h"
#include "tests/support/foreign_lock.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

json Answer(const ProcessResult& r, std::size_t i) {
  return i < r.lines.size() ? json::parse(r.lines[i], nullptr, false) : json();
}

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = (dir / "store.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A store holding Token 7, made by a first run.
  void MakeStore() {
    const ProcessResult r =
        RunGame("--headless --console --prefs " + store, "set-pref Token int 7\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
  }
  int StoredTokens() {
    const ProcessResult r = RunGame("--headless --console --prefs " + store, "prefs\nquit\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    const json a = Answer(r, 0);
    return a.is_object() && a["prefs"].contains("Token") ? a["prefs"]["Token"].get<int>() : -1;
  }

  fs::path dir;
  std::string store;
};

// The console's screenshot is checked like the command line's outputs, by any path that reaches
// the file, at the moment it is asked for: the store, a hard link to it that the command line
// never named, its journal and the audio capture are refused with the reason; nothing is written to
// them.
TEST_F(OutputsTest, AConsoleScreenshotNeverWritesOverTheStoreOrAnotherOutput) {
  MakeStore();
  const std::string wav = (dir / "run.wav").string();
  const std::string link = (dir / "link.db").string();
  ASSERT_EQ(::link(store.c_str(), link.c_str()), 0);  // a path the command line never saw
  const std::string script =
      "frames 2\n"
      "screenshot " +
      store +
      "\n"
      "screenshot " +
      dir.string() +
      "/./store.db\n"
      "screenshot " +
      store +
      "-journal\n"
      "screenshot " +
      wav +
      "\n"
      "screenshot " +
      link +
      "\n"
      "screenshot " +
      (dir / "shot.png").string() +
      "\n"
      "quit\n";
  const ProcessResult r =
      RunGame("--headless --console --prefs " + store + " --audio-out " + wav, script);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 8u) << r.errors;
  for (std::size_t i : {1u, 2u, 3u, 4u, 5u}) {
    const json a = Answer(r, i);
    EXPECT_FALSE(a["ok"].get<bool>()) << r.lines[i];
    EXPECT_NE(a.value("error", "").find("nothing written"), std::string::npos) << r.lines[i];
  }
  EXPECT_NE(r.lines[1].find("is the preference store"), std::string::npos) << r.lines[1];
  EXPECT_NE(r.lines[3].find("journal"), std::string::npos) << r.lines[3];
  EXPECT_NE(r.lines[4].find("--audio-out"), std::string::npos) << r.lines[4];
  EXPECT_TRUE(Answer(r, 6)["ok"].get<bool>()) << r.lines[6];
  EXPECT_FALSE(fs::exists(store + "-journal"));
  EXPECT_EQ(ReadText(dir / "shot.png").substr(1, 3), "PNG");
  EXPECT_EQ(ReadText(store).substr(0, 15), "SQLite format 3");
  EXPECT_EQ(StoredTokens(), 7);
}

// A pipe (or a device) as an output is refused at once, whoever holds its other end: nothing
// waits for a reader, and the game names what is at the path.
TEST_F(OutputsTest, OutputsThatAreNotRegularFilesAreRefusedWithoutBlocking) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"--frames 2 --screenshot " + fifo, "is a pipe, not a regular file"},
      {"--frames 2 --audio-out " + fifo, "is a pipe, not a regular file"},
      {"--frames 2 --audio-out /dev/full", "is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    // `timeout` ends a run that would hang on the pipe (exit 124).
    const ProcessResult r =
        RunGame("--headless --prefs " + store + " " + c.args, "", "timeout -s KILL 60");
    EXPECT_EQ(r.exitCode, 1) << c.args << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << ": " << r.errors;
  }
  const ProcessResult r =
      RunGame("--headless --console --prefs " + store, "frames 1\nscreenshot " + fifo + "\nquit\n",
              "timeout -s KILL 60");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_FALSE(Answer(r, 1)["ok"].get<bool>());
  EXPECT_NE(r.lines[1].find("is a pipe, not a regular file"), std::string::npos) << r.lines[1];
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Under another program's lock the console answers at once and says that its saves are not in
// the file, and why; the exit names the same cause. Once the lock is gone the store holds the
// saves again.
TEST_F(OutputsTest, UnderAForeignLockAnswersSayTheirSavesAreNotInTheFile) {
  MakeStore();
  ProcessResult r;
  {
    ForeignLock other(store);
    r = RunGame("--headless --console --prefs " + store,
                "set-pref Token int 9\nprefs\ndel-pref Nothing\nquit\n");
  }
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 4u);
  for (std::size_t i : {0u, 2u}) {
    const json a = Answer(r, i);
    EXPECT_TRUE(a["ok"].get<bool>()) << r.lines[i];
    EXPECT_FALSE(a.value("saved", true)) << r.lines[i];
    EXPECT_EQ(a.value("reason", ""), "locked by another program") << r.lines[i];
  }
  EXPECT_FALSE(Answer(r, 1).contains("saved")) << r.lines[1];  // it saved nothing
  EXPECT_NE(r.errors.find("before closing (locked by another program)"), std::string::npos)
      << r.errors;
  EXPECT_EQ(StoredTokens(), 7);  // the lock held to the end: the 9 was not saved, as answered

  const ProcessResult free =
      RunGame("--headless --console --prefs " + store, "set-pref Token int 11\nquit\n");
  EXPECT_TRUE(Answer(free, 0).value("saved", false)) << free.lines[0];
  EXPECT_EQ(StoredTokens(), 11);
}

// A full disk, for real: a small memory file system in a mount namespace of its own (skipped
// where the machine allows none). A new store that cannot be made leaves no file behind and says
// why; a save that cannot land is answered "saved": false with SQLite's reason, and the exit
// names it.
TEST_F(OutputsTest, AFullDiskIsNamedAndLeavesNoEmptyStore) {
  if (std::system("unshare -rm true 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace here (unshare -rm)";
  const fs::path mnt = dir / "disk";
  fs::create_directories(mnt);
  const std::string bin = ORVANTA_BINARY;
  const std::string m = mnt.string(), d = dir.string();
  const std::string fill = "dd if=/dev/zero of=" + m + "/fill bs=1024 2>/dev/null; ";
  const std::string big = std::string(30000, 'x');
  // Inside the namespace: first a new store on a full disk, then a store made while there was
  // room, whose next save needs more than is left.
  const std::string script =
      "set -u; mount -t tmpfs -o size=160k none " + m + " || exit 3; " + fill + "echo quit | " +
      bin + " --headless --console --prefs " + m + "/new.db >/dev/null 2>" + d +
      "/new.err; ls -A " + m + " > " + d + "/after-new.txt; rm " + m + "/fill; " +
      "printf 'set-pref Token int 3\\nquit\\n' | " + bin + " --headless --console --prefs " + m +
      "/kept.db >/dev/null 2>&1; " + fill + "printf 'set-pref Note string " + big +
      "\\nquit\\n' | " + bin + " --headless --console --prefs " + m + "/kept.db > " + d +
      "/full.out 2> " + d + "/full.err; exit 0";
  std::ofstream(dir / "disk.sh") << script << "\n";
  ASSERT_EQ(std::system(("unshare -rm sh " + (dir / "disk.sh").string()).c_str()), 0);

  const std::string created = ReadText(dir / "new.err");
  EXPECT_NE(created.find("cannot create " + m + "/new.db (database or disk is full)"),
            std::string::npos)
      << created;
  EXPECT_EQ(created.find("not a preference store"), std::string::npos) << created;
  EXPECT_EQ(ReadText(dir / "after-new.txt"), "fill\n");  // no new.db, no journal

  const std::string out = ReadText(dir / "full.out");
  const json first = json::parse(out.substr(0, out.find('\n')), nullptr, false);
  EXPECT_FALSE(first.value("saved", true)) << out;
  EXPECT_EQ(first.value("reason", ""), "database or disk is full") << out;
  EXPECT_NE(ReadText(dir / "full.err").find("before closing (database or disk is full)"),
            std::string::npos)
      << ReadText(dir / "full.err");
}

}  // namespace
}  // namespace orv::test
