// The test ads from the command line and the console: --ads-config, the `ads` command, and a
// config file that cannot be used.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "game_process.h"

namespace orv::test {
namespace {

using nlohmann::json;

// The run is expected to exit with 0 although it contains a failed ad load and two refused
// settings, so neither may end the game.
TEST(AdsConsole, ConfigFileAndCommandsDriveTheSdkAndItsFailuresOnlyWarn) {
  const auto dir = TempDir("ads");
  std::ofstream(dir / "ads.json") << R"({"consentRequired": true, "loadDelay": 0.1})";
  // /dev/null is a device, so no file can exist below it and no stored preferences reach the run.
  // Each command, quit included, gives one output line, so answers are found by position counting
  // from 0: the two plain ads queries are at 1 and 5, the refused settings at 7 and 8, and the log
  // at 9.
  const ProcessResult r = RunGame(
      "--headless --console --prefs /dev/null/none --ads-config " + (dir / "ads.json").string(),
      "frames 60\nads\n"
      "click /AdManager/TestAds/ConsentDialog/SafeArea/Panel/AcceptButton\n"
      "ads rewardedLoad nofill\nframes 120\nads\nget /AdManager AdManager.isInitialized\n"
      "ads colour red\nads rewardedLoad\nlog\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 11u);
  const json before = json::parse(r.lines[1]);
  EXPECT_EQ(before["screen"]["form"], "consent");
  // Settings are reported as text, although the config gave a JSON boolean and a number.
  EXPECT_EQ(before["settings"]["consentRequired"], "true");
  EXPECT_EQ(before["settings"]["loadDelay"], "0.1");
  const json after = json::parse(r.lines[5]);
  EXPECT_EQ(after["screen"]["form"], "none");
  EXPECT_TRUE(after["screen"]["banner"].get<bool>());
  EXPECT_EQ(after["requests"]["initializations"], 1);
  EXPECT_TRUE(json::parse(r.lines[6])["value"].get<bool>());
  EXPECT_EQ(json::parse(r.lines[7])["error"], "unknown ads setting: colour");
  EXPECT_FALSE(json::parse(r.lines[8])["ok"].get<bool>());
  // The nofill set by command 3 has to reach a rewarded load within the 120 frames after it for
  // this message to be logged.
  const json lines = json::parse(r.lines[9])["lines"];
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Rewarded ad failed to load: Code: 3, Message: No fill., Domain: ads"),
            lines.end())
      << lines;
  std::filesystem::remove_all(dir);
}

TEST(AdsConsole, AConfigThatCannotBeUsedStopsStartUpNamingIt) {
  const auto dir = TempDir("adsbad");
  std::ofstream(dir / "list.json") << "[1, 2]";
  std::ofstream(dir / "bad.json") << R"({"rewardedLoad": "sometimes"})";
  struct Case {
    std::string file;
    std::string message;
  };
  // missing.json is never written. The other two are valid JSON and fail later, one by its
  // top-level type and one by its value.
  for (const Case& c :
       {Case{"missing.json", "cannot be read"}, Case{"list.json", "not a JSON object"},
        Case{"bad.json", "rewardedLoad takes fill, nofill or error"}}) {
    const ProcessResult r = RunGame(
        "--headless --frames 1 --prefs /dev/null/none --ads-config " + (dir / c.file).string(), "");
    EXPECT_EQ(r.exitCode, 1) << c.file;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
