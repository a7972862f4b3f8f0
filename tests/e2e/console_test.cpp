/*
 * Runs the built game as a separate process, hands it a script of console commands, and checks the
 * exit code, the JSON answers and the error text. A command gives one answer line, quit included,
 * and the answers come in script order, so the tests pick them by position counted from 0.
 * Inserting a command into a script therefore shifts every later index and the expected line
 * count. The last tests cover start-up failures, where the process ends with an error instead of
 * answering.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>

#include "game_process.h"

namespace orv::test {
namespace {

using nlohmann::json;

// The planets the content holds: one card each on the star map.
std::size_t AreaRecordCount() {
  // The comparison adds 1 for a .json file and 0 for anything else. Subdirectories are not
  // entered.
  std::size_t n = 0;
  const auto areas = std::filesystem::path(ORVANTA_BINARY).parent_path() / "content" / "Areas";
  for (const auto& entry : std::filesystem::directory_iterator(areas))
    n += entry.path().extension() == ".json";
  return n;
}

// Builds a fixed script, so any difference between two runs must come from the game. Three opening
// lines, 40 rounds of 9 commands and quit make 364 commands, which is why the caller can ask for
// more than 300 answers.
std::string ScriptedRun() {
  // The start panel covers the board until its play button (centre of the default 540 x 960
  // screen, 25 canvas units low) is pressed.
  std::string s = "frames 2\ntap-at 270 454\nframes 1\n";
  for (int i = 0; i < 40; ++i) {
    // The remainder takes the taps round circles 1 to 6 in turn, starting again at 1 on the
    // seventh round.
    s += "tap /Board/Circle" + std::to_string(i % 6 + 1) + "\nframes 30\n";
    for (int k = 1; k <= 6; ++k) s += "get /Board/Circle" + std::to_string(k) + " Circle.isEmpty\n";
    s += "get /Board/MainCircle\n";
  }
  return s + "quit\n";
}

TEST(Console, SameSeedSameCommandsGiveTheSameRunFrameForFrame) {
  // /dev/null is not a directory, so no file can exist or be created beneath it: a run finds no
  // stored preferences and leaves none for the next.
  const std::string args = "--headless --console --prefs /dev/null/none";
  const ProcessResult a = RunGame(args + " --seed 11", ScriptedRun());
  const ProcessResult b = RunGame(args + " --seed 11", ScriptedRun());
  const ProcessResult c = RunGame(args + " --seed 12", ScriptedRun());
  ASSERT_EQ(a.exitCode, 0) << a.errors;
  ASSERT_GT(a.lines.size(), 300u);
  for (const std::string& line : a.lines) EXPECT_TRUE(json::parse(line)["ok"].get<bool>()) << line;
  // Comparing hashes keeps a failure message short where the full text would run to hundreds of
  // lines. std::hash promises equal results only within one program run, which is enough since all
  // three are computed here.
  const std::size_t hashA = std::hash<std::string>{}(json(a.lines).dump());
  EXPECT_EQ(hashA, std::hash<std::string>{}(json(b.lines).dump()));
  // A different seed must change the answers, or the equality above would also hold for a game
  // that ignored its seed.
  EXPECT_NE(hashA, std::hash<std::string>{}(json(c.lines).dump()));
  // The board really moved: some slot was taken at some point.
  EXPECT_NE(json(a.lines).dump().find("false"), std::string::npos);
}

TEST(Console, BadCommandsAnswerAnErrorAndTheGameGoesOn) {
  const ProcessResult r =
      RunGame("--headless --console --prefs /dev/null/none",
              "bogus\nframes\nframes -1\nframes 2 x\nget\nget /Nowhere\nget /Board Circle\n"
              "get /Board/Circle1 Circle.nope\nset-pref K float 1\nfind-type Nope\n"
              "tap /Board\nscreen 0 0\ntime-scale -1\n\nframes 1\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The script has 16 lines and the empty one counts: it is answered with an error like the 13 bad
  // commands before it.
  ASSERT_EQ(r.lines.size(), 16u);
  // Stops two short of the end, so indices 0 to 13 must be errors; the valid frames and quit
  // answers follow at 14 and 15.
  for (std::size_t i = 0; i + 2 < r.lines.size(); ++i) {
    const json j = json::parse(r.lines[i]);
    EXPECT_FALSE(j["ok"].get<bool>()) << r.lines[i];
    EXPECT_TRUE(j.contains("error")) << r.lines[i];
  }
  // The frame number is 1, so none of the refused frames commands, such as "frames 2 x", advanced
  // the game before being turned down.
  EXPECT_EQ(json::parse(r.lines[14])["frame"], 1);
}

// Every command `help` lists refuses arguments beyond its usage, naming that usage; `help NAME`
// shows that one command.
TEST(Console, HelpListsEveryCommandAndEachRefusesExtraArgumentsWithItsUsage) {
  const std::string args = "--headless --console --prefs /dev/null/none";
  const ProcessResult listed = RunGame(args, "help\nquit\n");
  ASSERT_EQ(listed.exitCode, 0) << listed.errors;
  // The commands under test come from the game's own list, so a new command is covered without a
  // change here.
  const json commands = json::parse(listed.lines.at(0))["commands"];
  ASSERT_GT(commands.size(), 20u) << listed.lines[0];
  std::string script;
  std::vector<json> checked;
  for (const json& c : commands) {
    const std::string usage = c["usage"];
    script += "help " + c["name"].get<std::string>() + "\n";
    // Such a command cannot be given too many arguments, so it gets the help line alone.
    if (usage.ends_with("...")) continue;  // takes the rest of the line
    // Nine arguments have to exceed the longest fixed usage; a command that accepted nine would
    // need more here.
    script += c["name"].get<std::string>() + " 1 1 1 1 1 1 1 1 1\n";
    checked.push_back(c);
  }
  const ProcessResult r = RunGame(args, script + "frames 1\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // Walks the answers with the same rule that built the script: one help answer per command, then
  // one refusal unless the usage ends in dots. The two loops must change together, or every later
  // answer is matched with the wrong command.
  std::size_t line = 0;
  for (const json& c : commands) {
    const json one = json::parse(r.lines.at(line++));
    EXPECT_EQ(one["commands"], json::array({c})) << one;
    if (c["usage"].get<std::string>().ends_with("...")) continue;
    const json refused = json::parse(r.lines.at(line++));
    EXPECT_EQ(refused["ok"], false) << refused;
    EXPECT_EQ(refused["error"], "usage: " + c["usage"].get<std::string>()) << refused;
  }
  EXPECT_GT(checked.size(), 20u);
  // Reaching frame 1 shows that the overlong quit did not end the game and the overlong frames did
  // not step it.
  EXPECT_EQ(json::parse(r.lines.at(line))["frame"], 1);
}

// Values outside what a command or the game's store takes are refused with the usage, and
// nothing changes: the balance stays, the window keeps its focus.
TEST(Console, OutOfRangeValuesAreRefusedAndChangeNothing) {
  // The error text is searched for within the answer, so an entry may hold just the part that
  // matters. A row added here needs no other change, as the indices below are computed from the
  // table's size.
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"quit now please", "usage: quit"},
      {"focus 7", "'7' is not 0 or 1 (usage: focus 0|1)"},
      {"set-pref Token int -2147483648",
       "Token holds an integer from 0 to 2147483647 (usage: set-pref KEY int|string VALUE...)"},
      {"set-pref Token string 5", "Token holds an integer"},
      {"set-pref EffectsVolume int 101", "EffectsVolume holds an integer from 0 to 100"},
      {"set-pref Other int 2147483648", "VALUE must be an integer from -2147483648"},
      {"set-pref Token int 3 4", "an int VALUE is one number"},
      {"frames 1.5", "N must be an integer from 0 to 1000000 (usage: frames N [DT])"},
      {"frames 1 nan", "DT must be a number from 0 to 10"},
      {"drag 0 0 10 10 0", "STEPS must be an integer from 1 to 1000"},
      {"screen 540 9000", "H must be an integer from 1 to 8192"},
      {"ads consentDelay", "usage: ads [NAME VALUE]"},
      {"nonsense", "unknown command 'nonsense' (help lists the commands)"},
  };
  // This test needs a store that can really be written, since it reads the balance back after the
  // refusals.
  const auto dir = TempDir("ranges");
  const std::string store = (dir / "prefs.db").string();
  std::string script = "set-pref Token int 5\nframes 2\n";
  for (const auto& r : refused) script += std::string(r.line) + "\n";
  const std::string paused = "get /Managers/AudioManager AudioManager.musicPaused\n";
  script += "frames 2\nprefs\n" + paused + "focus 0\nframes 2\n" + paused + "quit\n";
  const ProcessResult r = RunGame("--headless --console --prefs " + store, script);
  // Removed before the first assertion, because a failed ASSERT would leave the test and the
  // directory behind.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The 9 other answers are the 2 before the table and the 7 after it: frames, prefs, get, focus,
  // frames, get and quit.
  ASSERT_EQ(r.lines.size(), std::size(refused) + 9);
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    // The answers to set-pref and frames come first, so row 0 of the table is answered at index 2.
    const json answer = json::parse(r.lines[i + 2]);
    EXPECT_EQ(answer["ok"], false) << refused[i].line;
    EXPECT_NE(answer.value("error", "").find(refused[i].error), std::string::npos)
        << refused[i].line << " -> " << answer;
  }
  // Index of the first answer after the table, that of "frames 2"; prefs is at + 1 and the two
  // musicPaused reads at + 2 and + 5.
  const std::size_t after = std::size(refused) + 2;
  EXPECT_EQ(json::parse(r.lines[after + 1])["prefs"]["Token"], 5) << r.lines[after + 1];
  // Music still playing shows that "focus 7" took no effect. The read after a valid "focus 0" then
  // gives true, which proves that the field does react to focus.
  EXPECT_EQ(json::parse(r.lines[after + 2])["value"], false) << r.lines[after + 2];
  EXPECT_EQ(json::parse(r.lines[after + 5])["value"], true) << r.lines[after + 5];
}

// What a bot needs of the draw is in the centre circle's state: the pieces in play and the size
// weights of the planet being played (the first planet's record).
TEST(Console, TheCentreCircleDescribesThePiecesAndTheDraw) {
  const ProcessResult r = RunGame("--headless --console --prefs /dev/null/none",
                                  "frames 2\nclick /Canvas/StartPanel/SafeArea/PlayButton\n"
                                  "frames 30\nget /Board/MainCircle MainCircle\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const json state = json::parse(r.lines.at(3))["component"]["state"];
  std::ifstream file(std::filesystem::path(ORVANTA_BINARY).parent_path() /
                     "content/Areas/classic.json");
  // The expected weights are read from the content file, so rebalancing the planet does not break
  // the test.
  const json weights = json::parse(file)["sizeWeights"];
  // Sizes are asserted first because the loop indexes both arrays by the same counter.
  ASSERT_EQ(state["sizeWeights"].size(), weights.size()) << state;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // The position in the record gives the piece size: index 0 holds the weight of one-slice
    // pieces, index 1 that of two-slice pieces.
    EXPECT_EQ(state["sizeWeights"][i]["slices"], i + 1) << state;
    EXPECT_EQ(state["sizeWeights"][i]["weight"], weights[i]) << state;
  }
  EXPECT_EQ(state["turns"], 6);
  EXPECT_GE(state["pieceSlices"].get<int>(), 1) << state;
  EXPECT_GE(state["previewSlices"].get<int>(), 1) << state;
  // Slots count from 0, so with this upper bound the valid range is 0 to 5.
  EXPECT_GE(state["pieceSlot"].get<int>(), 0) << state;
  EXPECT_LT(state["pieceSlot"].get<int>(), 6) << state;
}

TEST(Console, GetShowsReflectedFieldsWithPathsForReferences) {
  const ProcessResult r =
      RunGame("--headless --console --prefs /dev/null/none",
              "frames 1\nget /Board/Circle1 Circle\nget /Board/Circle1\nfind MainCircle\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const json circle = json::parse(r.lines[1])["component"];
  EXPECT_EQ(circle["isEmpty"], json::array({true, true, true, true, true, true}));
  EXPECT_EQ(circle["fullSlicesCount"], 0);
  // The circles form a ring, so the first neighbour of circle 1 is circle 6. A reference to
  // another object is printed as its path, which can be used in the next command.
  EXPECT_EQ(circle["neighbours"][0], "/Board/Circle6");
  EXPECT_EQ(circle["circlePulseAnim"], "/Board/Circle1/MiddleCircle/Pulse");
  const json object = json::parse(r.lines[2])["object"];
  EXPECT_EQ(object["tag"], "Circle");
  EXPECT_EQ(object["children"][1], "MiddleCircle");
  EXPECT_EQ(json::parse(r.lines[3])["paths"], json::array({"/Board/MainCircle"}));
}

TEST(Console, QuotedPathsHoldSpacesAndGetShowsRunTimeState) {
  const ProcessResult r = RunGame("--headless --console --prefs /dev/null/none",
                                  "frames 2\nget \"/Main Camera\" Camera\n"
                                  "get /AreaTheme Journey\nget /AreaTheme SpaceFX.Warping\n"
                                  "get /AreaTheme AreaTheme.lastScreenSize\n"
                                  "get \"/Main Camera\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // The seventh answer is that of quit: the unclosed quote spoils its own line and does not
  // swallow the one after it.
  ASSERT_EQ(r.lines.size(), 7u);
  EXPECT_EQ(json::parse(r.lines[1])["component"]["type"], "Camera") << r.lines[1];
  const json journey = json::parse(r.lines[2])["component"]["state"];
  EXPECT_EQ(journey["startIndex"], 0) << r.lines[2];
  EXPECT_EQ(journey["currentIndex"], 0);
  EXPECT_EQ(journey["pending"], false);
  EXPECT_EQ(json::parse(r.lines[3])["value"], false) << r.lines[3];
  EXPECT_EQ(json::parse(r.lines[4])["value"], json::array({540.0, 960.0})) << r.lines[4];
  // A quote left open is refused, not guessed at.
  EXPECT_FALSE(json::parse(r.lines[5])["ok"].get<bool>()) << r.lines[5];
}

// Steady play keeps its unchanged world draws in a layer and sends a handful of calls.
TEST(Console, RenderShowsTheLastFramesCallsAndTheLayerAtWork) {
  const ProcessResult r = RunGame("--headless --console --prefs /dev/null/none",
                                  "frames 2\ntap-at 270 454\nframes 30\nrender\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 5u);
  const json render = json::parse(r.lines[3]);
  ASSERT_TRUE(render["ok"].get<bool>()) << r.lines[3];
  // The two checks belong together: draws are held in the layer, and the last frame reused it
  // instead of drawing it again.
  EXPECT_GT(render["layered"].get<int>(), 0) << r.lines[3];
  EXPECT_FALSE(render["layerDrawn"].get<bool>());
  EXPECT_GT(render["drawCalls"].get<int>(), 0);
  EXPECT_LE(render["drawCalls"].get<int>(), 8);
}

TEST(Console, TheStarMapOpensDragsAndWheelsFromTheConsole) {
  // Asked three times below: just after the drag, once the column has come to rest, and after the
  // wheel.
  const std::string get =
      "get /Canvas/AreaPanel/SafeArea/Scroll/Viewport/Content "
      "RectTransform.anchoredPosition\n";
  const ProcessResult r = RunGame(
      "--headless --console --prefs /dev/null/none",
      "frames 3\nclick /Canvas/StartPanel/AreaButton\nframes 2\nget /AreaTheme AreaSelectorUI\n"
      "drag 270 300 270 500 8\nframes 1\n" +
          get + "frames 240\n" + get + "wheel 270 500 2\nframes 1\n" + get +
          "wheel 270 500 1 2\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 14u);
  const json selector = json::parse(r.lines[3])["component"]["state"];
  EXPECT_EQ(selector["panelShown"], true) << r.lines[3];
  ASSERT_EQ(selector["cards"].size(), AreaRecordCount());
  EXPECT_EQ(selector["cards"][0]["outlined"], true);
  EXPECT_EQ(selector["cards"][1]["unlocked"], false);
  // Dragged 200 pixels up: the column follows (y grows); two wheel steps up bring it 60 back.
  EXPECT_GT(json::parse(r.lines[6])["value"][1].get<float>(), 100) << r.lines[6];
  // Measured after a further 240 frames, so that movement left over from the drag has ended and
  // cannot blur the wheel's 60 units, 30 a step.
  const float still = json::parse(r.lines[8])["value"][1].get<float>();
  EXPECT_NEAR(json::parse(r.lines[11])["value"][1].get<float>(), still - 60, 1) << r.lines[11];
  EXPECT_FALSE(json::parse(r.lines[12])["ok"].get<bool>()) << r.lines[12];  // too many numbers
}

TEST(Startup, WithoutADisplayThePlayCommandSaysSoAndHowToRunHeadless) {
  // The env prefix removes the X11 and Wayland display variables and any forced SDL driver, so the
  // result is the same on a desktop and on a build machine. Exit code 1 stands for this case,
  // while broken content below gives 2.
  const ProcessResult r = RunGame("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("no display"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("--headless"), std::string::npos) << r.errors;
}

TEST(Startup, BrokenContentExitsCleanlyNamingTheProblem) {
  auto dir = TempDir("broken");
  std::filesystem::create_directories(dir / "Scenes");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the game starts. Its one fault is a field that Circle does not have.
  std::ofstream(dir / "Scenes/Game.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Circle", "x": 1}]}]})";
  const ProcessResult r =
      RunGame("--headless --frames 1 --prefs /dev/null/none --content " + dir.string(), "");
  EXPECT_EQ(r.exitCode, 2);
  // The message must lead from the file through the object and the component to the field, so that
  // a content author can find the mistake from this line alone.
  EXPECT_NE(r.errors.find("Scenes/Game.json: object /A: component Circle: unknown field 'x'"),
            std::string::npos)
      << r.errors;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
