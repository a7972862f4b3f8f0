/*
 * Feeds command scripts to the game binary through RunGame and judges each run by its exit code,
 * its stdout lines and its stderr text. The console answers every command with one JSON line, so a
 * command's place in the script is the index of its answer, and adding a command shifts the
 * indexes after it. Console tests assert the exit code before they index, because a run that
 * stopped early has too few lines. The tests share no state: each starts its own processes, and
 * the console runs put --prefs below /dev/null, where no store can exist.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>

#include "game_process.h"

namespace orv::test {
namespace {

using nlohmann::json;

// Builds 364 commands: 3 to start play, 9 for each of 40 rounds, and quit. That is why the caller
// can ask for more than 300 answer lines.
std::string ScriptedRun() {
  // The start panel covers the board until its play button (centre of the default 540 x 960
  // screen, 25 canvas units low) is pressed.
  std::string s = "frames 2\ntap-at 270 454\nframes 1\n";
  // The taps go round the six circles, so i = 0 and i = 6 both tap Circle1. The 30 frames let a
  // tap play out before the state is read.
  for (int i = 0; i < 40; ++i) {
    s += "tap /Board/Circle" + std::to_string(i % 6 + 1) + "\nframes 30\n";
    for (int k = 1; k <= 6; ++k) s += "get /Board/Circle" + std::to_string(k) + " Circle.isEmpty\n";
    s += "get /Board/MainCircle\n";
  }
  return s + "quit\n";
}

TEST(Console, SameSeedSameCommandsGiveTheSameRunFrameForFrame) {
  const std::string args = "--headless --console --prefs /dev/null/none";
  const ProcessResult a = RunGame(args + " --seed 11", ScriptedRun());
  const ProcessResult b = RunGame(args + " --seed 11", ScriptedRun());
  const ProcessResult c = RunGame(args + " --seed 12", ScriptedRun());
  ASSERT_EQ(a.exitCode, 0) << a.errors;
  ASSERT_GT(a.lines.size(), 300u);
  for (const std::string& line : a.lines) EXPECT_TRUE(json::parse(line)["ok"].get<bool>()) << line;
  // Comparing hashes of the whole output keeps a failure message down to two numbers instead of
  // hundreds of lines.
  const std::size_t hashA = std::hash<std::string>{}(json(a.lines).dump());
  EXPECT_EQ(hashA, std::hash<std::string>{}(json(b.lines).dump()));
  EXPECT_NE(hashA, std::hash<std::string>{}(json(c.lines).dump()));
  // The board really moved: some slot was taken at some point.
  EXPECT_NE(json(a.lines).dump().find("false"), std::string::npos);
}

TEST(Console, BadCommandsAnswerAnErrorAndTheGameGoesOn) {
  // The empty line before the last frames command counts as a bad command as well, which makes 14
  // errors followed by the answers to frames 1 and quit.
  const ProcessResult r =
      RunGame("--headless --console --prefs /dev/null/none",
              "bogus\nframes\nframes -1\nframes 2 x\nget\nget /Nowhere\nget /Board Circle\n"
              "get /Board/Circle1 Circle.nope\nset-pref K float 1\nfind-type Nope\n"
              "tap /Board\nscreen 0 0\ntime-scale -1\n\nframes 1\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 16u);
  // Writing i + 2 on the left avoids subtracting from an unsigned size. With 16 lines, i runs from
  // 0 to 13.
  for (std::size_t i = 0; i + 2 < r.lines.size(); ++i) {
    const json j = json::parse(r.lines[i]);
    EXPECT_FALSE(j["ok"].get<bool>()) << r.lines[i];
    EXPECT_TRUE(j.contains("error")) << r.lines[i];
  }
  // The frame counter stands at 1, so none of the refused commands advanced the game, not even
  // "frames 2 x", which begins with a valid count.
  EXPECT_EQ(json::parse(r.lines[14])["frame"], 1);
}

TEST(Console, GetShowsReflectedFieldsWithPathsForReferences) {
  const ProcessResult r =
      RunGame("--headless --console --prefs /dev/null/none",
              "frames 1\nget /Board/Circle1 Circle\nget /Board/Circle1\nfind MainCircle\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const json circle = json::parse(r.lines[1])["component"];
  EXPECT_EQ(circle["isEmpty"], json::array({true, true, true, true, true, true}));
  EXPECT_EQ(circle["fullSlicesCount"], 0);
  // References are printed as scene paths. The neighbours form a ring, so the first one of Circle1
  // is Circle6.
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
  ASSERT_EQ(r.lines.size(), 7u);
  EXPECT_EQ(json::parse(r.lines[1])["component"]["type"], "Camera") << r.lines[1];
  const json journey = json::parse(r.lines[2])["component"]["state"];
  EXPECT_EQ(journey["startIndex"], 0) << r.lines[2];
  EXPECT_EQ(journey["currentIndex"], 0);
  EXPECT_EQ(journey["pending"], false);
  EXPECT_EQ(json::parse(r.lines[3])["value"], false) << r.lines[3];
  // The size matches the default 540 x 960 screen, as the script never changes it.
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
  EXPECT_GT(render["layered"].get<int>(), 0) << r.lines[3];
  // The last frame must reuse the layer drawn earlier: draws are held in it, yet it was not drawn
  // again.
  EXPECT_FALSE(render["layerDrawn"].get<bool>());
  EXPECT_GT(render["drawCalls"].get<int>(), 0);
  EXPECT_LE(render["drawCalls"].get<int>(), 8);
}

TEST(Console, TheStarMapOpensDragsAndWheelsFromTheConsole) {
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
  // The last wheel command is refused but still answers, so it counts among the 14 lines.
  ASSERT_EQ(r.lines.size(), 14u);
  const json selector = json::parse(r.lines[3])["component"]["state"];
  EXPECT_EQ(selector["panelShown"], true) << r.lines[3];
  ASSERT_EQ(selector["cards"].size(), 7u);
  // With no stored progress, the first area is the selected one and the second is still locked.
  EXPECT_EQ(selector["cards"][0]["outlined"], true);
  EXPECT_EQ(selector["cards"][1]["unlocked"], false);
  // Dragged 200 pixels up: the column follows (y grows); two wheel steps up bring it 60 back.
  EXPECT_GT(json::parse(r.lines[6])["value"][1].get<float>(), 100) << r.lines[6];
  // Read after 240 more frames, so that movement left over from the drag has died down and the
  // wheel's 2 x 30 units can be measured within 1.
  const float still = json::parse(r.lines[8])["value"][1].get<float>();
  EXPECT_NEAR(json::parse(r.lines[11])["value"][1].get<float>(), still - 60, 1) << r.lines[11];
  EXPECT_FALSE(json::parse(r.lines[12])["ok"].get<bool>()) << r.lines[12];  // too many numbers
}

TEST(Startup, WithoutADisplayThePlayCommandSaysSoAndHowToRunHeadless) {
  // env -u removes the variables for the child process only, so the result is the same on a
  // desktop and on a machine without a screen.
  const ProcessResult r = RunGame("", "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("no display"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("--headless"), std::string::npos) << r.errors;
}

TEST(Startup, BrokenContentExitsCleanlyNamingTheProblem) {
  auto dir = TempDir("broken");
  std::filesystem::create_directories(dir / "Scenes");
  std::ofstream(dir / "Scenes/Game.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Circle", "x": 1}]}]})";
  const ProcessResult r =
      RunGame("--headless --frames 1 --prefs /dev/null/none --content " + dir.string(), "");
  // Broken content gives exit code 2, while a missing display gives 1. The message has to lead
  // from the file through object and component to the field.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find("Scenes/Game.json: object /A: component Circle: unknown field 'x'"),
            std::string::npos)
      << r.errors;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
