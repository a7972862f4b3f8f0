// Broken, oversized and hostile content: the game refuses it with one named error and exit 2
// (or, for an area record, skips the record with a warning) and never crashes or hangs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>

#include "game_process.h"
#include "tests/support/byte_order.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string rather than throwing, so a missing file
// shows up as a failed comparison in the caller. Binary mode keeps the bytes as they are on disk.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Changes only the first occurrence. The assertion catches content whose wording or layout has
// moved on, which would otherwise leave the mutant unbroken; being fatal, it returns from this
// function before the file is rewritten, but does not stop the caller.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadText(file);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the new text is on disk before
  // the game starts.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

using test::Be32;
using test::Le32;

// One way to break the content. `apply` edits a private copy of the content directory; `exitCode`
// is 2 where the game must refuse to run and 0 where it must skip the record and carry on.
// `message` is matched as a substring, so it may leave out the start of the line.
struct Mutant {
  const char* name;
  std::function<void(const fs::path& content)> apply;
  int exitCode;
  const char* message;  // in stderr
};

// Each name becomes both a test name and a directory name, so it must be unique and hold only
// letters, digits and underscores.
const Mutant Mutants[] = {
    {"HugePng",
     [](const fs::path& c) {
       // A real header of a 23200 x 23200 picture; the check never reads further.
       std::ofstream(c / "Backgrounds/classic.png", std::ios::binary | std::ios::trunc)
           << std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(23200) + Be32(23200) +
                  std::string("\x08\x06\0\0\0", 5) + Be32(0);
     },
     2, "Backgrounds/classic.png: PNG header field width is 23200, over the limit of 4096 pixels"},
    {"BmpClaimingHugeSize",
     [](const fs::path& c) {
       // A bitmap under a .png name: the expected message speaks of a BMP header, so the bytes
       // decide the format, not the extension. The fields add up to 2 + 6 * 4 + 28 = 54 bytes,
       // just the headers, with no pixels behind the claimed size.
       std::ofstream(c / "Backgrounds/classic.png", std::ios::binary | std::ios::trunc)
           << "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(30000) + Le32(30000) +
                  std::string(28, '\0');
     },
     2, "Backgrounds/classic.png: BMP header field width is 30000"},
    {"JsonNested100000Deep",
     [](const fs::path& c) {
       std::ofstream(c / "Scenes/Game.json", std::ios::trunc)
           << "{\"objects\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}";
     },
     2, "Scenes/Game.json: line 1: nested deeper than 128 levels"},
    {"SceneWithoutObjects",
     [](const fs::path& c) {
       std::ofstream(c / "Scenes/Game.json", std::ios::trunc) << "{\"objects\": []}";
     },
     2, "Scenes/Game.json: the scene has no GameManager"},
    {"SortingOrderBeyondInt",
     [](const fs::path& c) {
       // 2147483648 is 2^31, one more than the largest 32-bit signed integer.
       Replace(c / "Scenes/Game.json", "\"sortingOrder\": -100", "\"sortingOrder\": 2147483648");
     },
     2, "field 'sortingOrder': 2147483648 is out of range for a 32-bit integer"},
    {"FloatBeyondFloat",
     [](const fs::path& c) { Replace(c / "Scenes/Game.json", "-10\n", "1e39\n"); }, 2,
     "Scenes/Game.json: object /Main Camera: transform: field 'position': 1e+39 is out of range "
     "for a 32-bit float"},
    {"FloatBeyondDouble",
     [](const fs::path& c) { Replace(c / "Scenes/Game.json", "-10\n", "1e999\n"); }, 2,
     "Scenes/Game.json: field 'position': number overflow parsing '1e999' (numbers must be "
     "finite)"},
    {"OrthographicSizeZero",
     [](const fs::path& c) {
       Replace(c / "Scenes/Game.json", "\"orthographicSize\": 5", "\"orthographicSize\": 0");
     },
     2, "field 'orthographicSize': 0 is out of range"},
    {"OrthographicSizeNegative",
     [](const fs::path& c) {
       Replace(c / "Scenes/Game.json", "\"orthographicSize\": 5", "\"orthographicSize\": -5");
     },
     2, "field 'orthographicSize': -5 is out of range"},
    {"PieceOfEightSlices",
     [](const fs::path& c) {
       const std::string slice =
           R"({"name": "Slice0", "components": [{"type": "SpriteRenderer", "sprite": "sprite:Board/Slice"}]})";
       std::string slices = slice;
       // One slice to start with and seven more, each after a comma, make the eight that the
       // message counts.
       for (int i = 1; i < 8; ++i) slices += ", " + slice;
       std::ofstream(c / "Prefabs/Pieces/Piece1.json", std::ios::trunc)
           << R"({"objects": [{"name": "Piece1", "components": [{"type": "Slice"}], "children": [)" +
                  slices + "]}]}";
     },
     2, "(Piece1) has 8 slices; a piece has 1 to 3"},
    {"PieceWithoutSlices",
     [](const fs::path& c) {
       // The piece keeps its Slice component but has no "children" at all, so only the count is
       // wrong.
       std::ofstream(c / "Prefabs/Pieces/Piece1.json", std::ios::trunc)
           << R"({"objects": [{"name": "Piece1", "components": [{"type": "Slice"}]}]})";
     },
     2, "(Piece1) has 0 slices; a piece has 1 to 3"},
    {"NegativeScoreMultiplier",
     [](const fs::path& c) {
       Replace(c / "Areas/classic.json", "\"scoreMultiplier\": 1", "\"scoreMultiplier\": -1");
     },
     0, "classic.json: field 'scoreMultiplier': -1 is out of range (1 to 1000); record skipped"},
    {"OverflowingSizeWeights",
     [](const fs::path& c) {
       // The search text spans three lines and so depends on the file's four-space indentation.
       // Each weight fits a 32-bit integer, but the three add up to 6442450941, which does not;
       // the message names a single weight, not the sum.
       Replace(c / "Areas/classic.json", "0,\n    0,\n    1",
               "2147483647,\n    2147483647,\n    2147483647");
     },
     0, "classic.json: field 'sizeWeights': 2.14748e+09 is out of range"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Mutant's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Mutant& m, std::ostream* os) { *os << m.name; }

class HostileContent : public ::testing::TestWithParam<Mutant> {};

// The real content with one thing broken; the run starts play so that start-up arithmetic on
// the content (the piece-size weights) runs too.
TEST_P(HostileContent, IsRefusedWithANamedErrorOrSkippedWithAWarning) {
  const Mutant& m = GetParam();
  const fs::path dir = TempDir(std::string("mutant-") + m.name);
  // Leftovers must go first: fs::copy without an overwrite option fails on a file that already
  // exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(ORVANTA_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  m.apply(dir / "content");
  const ProcessResult r =
      RunGame("--headless --console --prefs /dev/null/none --content " + (dir / "content").string(),
              "frames 2\ntap-at 270 454\nframes 30\nquit\n");
  // Both checks are non-fatal, so a failure reports both and still reaches the clean-up.
  EXPECT_EQ(r.exitCode, m.exitCode) << r.errors;
  EXPECT_NE(r.errors.find(m.message), std::string::npos) << r.errors;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Mutants, HostileContent, ::testing::ValuesIn(Mutants),
                         [](const auto& p) { return std::string(p.param.name); });

// Command lines that would quietly fall back to a default or overwrite one file with another.
TEST(CommandLine, EmptyPathsAndSharedOutputsAreRefused) {
  const fs::path dir = TempDir("cli");
  const std::string store = (dir / "prefs.db").string();
  // The last case reaches the store through "/../" and back, so comparing the two paths as plain
  // text would not catch it.
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"--prefs ''", "--prefs needs a value"},
      {"--content ''", "--content needs a value"},
      {"--prefs " + store + " --audio-out " + store, "name the same file"},
      {"--prefs " + store + " --screenshot " + dir.string() + "/../" + dir.filename().string() +
           "/prefs.db",
       "name the same file"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunGame("--headless --frames 1 " + c.args, "");
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << ": " << r.errors;
  }
  // The refusal must come before the store is opened, or a file would be left here.
  EXPECT_FALSE(fs::exists(store));
  fs::remove_all(dir);
}

// A --prefs path that is not a store of this game is left exactly as it was.
TEST(CommandLine, APrefsPathThatIsNotAStoreIsRefusedUntouched) {
  const fs::path dir = TempDir("notastore");
  std::ofstream(dir / "notes.txt") << "my notes\n";
  // A regular file with other contents, a directory and a device.
  for (const fs::path& p : {dir / "notes.txt", dir, fs::path("/dev/null")}) {
    const ProcessResult r = RunGame("--headless --frames 1 --prefs " + p.string(), "");
    EXPECT_EQ(r.exitCode, 1) << p;
    EXPECT_NE(r.errors.find("left untouched"), std::string::npos) << r.errors;
  }
  EXPECT_EQ(ReadText(dir / "notes.txt"), "my notes\n");
  // Nor may the file be moved aside under another name.
  EXPECT_FALSE(fs::exists(dir / "notes.txt.corrupt"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Two games on one store: the second is refused with a message (and exit 1) while the first plays
// on; the first's progress is in the store when it quits.
TEST(CommandLine, ASecondGameOnTheSameStoreIsRefused) {
  const fs::path dir = TempDir("twogames");
  const std::string store = (dir / "prefs.db").string();
  const std::string bin = ORVANTA_BINARY;
  // Opening the pipe on descriptor 3 waits for the first game to open its end, and holding it open
  // keeps that game from seeing end of input between commands. The first loop waits up to 60
  // seconds for the answer to set-pref, which shows the first game is running before the second
  // starts. The last loop waits for the answer to quit, and the closing sleep leaves time for the
  // process to exit.
  const std::string script =
      "cd " + dir.string() + " && rm -f in out && mkfifo in && (" + bin +
      " --headless --console --prefs " + store + " < in > out 2>/dev/null &) && exec 3>in && " +
      "echo 'set-pref Token int 3' >&3 && " +
      "for i in $(seq 600); do [ -s out ] && break; sleep 0.1; done && " + bin +
      " --headless --frames 1 --prefs " + store + " 2> second.txt; echo $? > second.code; " +
      "echo quit >&3; exec 3>&-; for i in $(seq 600); do [ $(wc -l < out) -ge 2 ] && break; " +
      "sleep 0.1; done; sleep 0.5";
  std::ofstream(dir / "two.sh") << script << "\n";
  // The script's status is that of its closing sleep, so the outcome of the second game is read
  // from the files it left.
  ASSERT_EQ(std::system(("bash " + (dir / "two.sh").string()).c_str()), 0);
  EXPECT_EQ(ReadText(dir / "second.code"), "1\n");
  EXPECT_NE(ReadText(dir / "second.txt").find("in use by another running game"), std::string::npos)
      << ReadText(dir / "second.txt");
  // A third run reads the value back from the file, which also needs the first game to have let go
  // of the store.
  const ProcessResult r = RunGame("--headless --console --prefs " + store, "prefs\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_NE(r.lines[0].find("\"Token\":3"), std::string::npos) << r.lines[0];
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
