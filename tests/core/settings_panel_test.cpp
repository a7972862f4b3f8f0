// The settings panel: opened over the start and pause panels, closed by its back button and the
// back key (the credits first), its switches showing and flipping the stored settings.
#include "core/settings_panel.h"

#include "engine/core/time.h"
#include "engine/input/app_signals.h"
#include "engine/input/haptics.h"
#include "engine/ui/rect_transform.h"
#include "progress/save_system.h"
#include "tests/support/flow_fixture.h"

namespace orv::test {
namespace {

class SettingsPanelTest : public FlowTest {
 protected:
  void Back() {
    AppSignals::Of(engine).PushBack();
    Frames(1);
  }
  float KnobX(const char* toggle) {
    auto* rt = RectTransform::Of(
        Obj(std::string(Card) + "/" + toggle + "/Switch/Track/Knob")->transform());
    return rt->anchorMin().x;
  }
  static constexpr const char* Panel = "/Canvas/SettingsPanel";
  static constexpr const char* Card = "/Canvas/SettingsPanel/SafeArea/Settings";
  static constexpr const char* Credits = "/Canvas/SettingsPanel/SafeArea/Credits";
  static constexpr const char* Title = "/Canvas/SettingsPanel/SafeArea/Title";
};

TEST_F(SettingsPanelTest, ItOpensOverTheStartAndPausePanelsAndClosesTheCreditsFirst) {
  Frames(1);
  EXPECT_FALSE(Shown(Panel));
  Press("/Canvas/StartPanel/SafeArea/SettingsButton");
  Frames(1);
  EXPECT_TRUE(Shown(Panel));
  EXPECT_TRUE(Shown(StartPanel));  // beneath it
  EXPECT_EQ(Label(Title)->text, "AJUSTES");
  Press(std::string(Card) + "/Links/CreditsButton");
  EXPECT_TRUE(Shown(Credits));
  EXPECT_FALSE(Shown(Card));
  EXPECT_EQ(Label(Title)->text, "CRÉDITOS");
  Back();
  EXPECT_TRUE(Shown(Panel));
  EXPECT_TRUE(Shown(Card));
  EXPECT_EQ(Label(Title)->text, "AJUSTES");
  Back();
  EXPECT_FALSE(Shown(Panel));
  EXPECT_TRUE(Shown(StartPanel));

  // From the pause panel the run stays paused under it, and its own back button closes it.
  Play();
  Press(PauseButton);
  Press("/Canvas/PausedPanel/SafeArea/SettingsButton");
  Frames(1);
  EXPECT_TRUE(Shown(Panel));
  EXPECT_EQ(Time::timeScale(), 0);
  Press("/Canvas/SettingsPanel/SafeArea/BackButton");
  EXPECT_FALSE(Shown(Panel));
  EXPECT_TRUE(Shown(PausedPanel));
  EXPECT_EQ(Time::timeScale(), 0);
  Back();  // the next back key resumes, as before
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(SettingsPanelTest, TheSwitchesShowAndFlipTheStoredSettings) {
  Frames(1);
  Press("/Canvas/StartPanel/SafeArea/SettingsButton");
  Frames(1);
  EXPECT_EQ(KnobX("Sound"), 1);
  EXPECT_EQ(KnobX("Vibration"), 1);
  EXPECT_FALSE(Shown(std::string(Card) + "/Links/PrivacyButton"));  // not required here

  // The sound switch is the game's own: the start panel's mute mark follows it.
  Press(std::string(Card) + "/Sound/Switch");
  Frames(1);
  EXPECT_FALSE(SaveSystem::SoundOn());
  EXPECT_TRUE(Shown(MuteMark));
  EXPECT_EQ(KnobX("Sound"), 0);
  // A change made elsewhere shows too.
  gameManager()->AudioButton();
  Frames(1);
  EXPECT_EQ(KnobX("Sound"), 1);

  const std::uint64_t pulses = Haptics::Of(engine).pulses();
  Press(std::string(Card) + "/Vibration/Switch");
  EXPECT_FALSE(SaveSystem::VibrationOn());
  EXPECT_EQ(KnobX("Vibration"), 0);
  EXPECT_EQ(Haptics::Of(engine).pulses(), pulses);
  Press(std::string(Card) + "/Vibration/Switch");
  EXPECT_TRUE(SaveSystem::VibrationOn());
  EXPECT_EQ(Haptics::Of(engine).pulses(), pulses + 1);  // felt at once when turned on
}

}  // namespace
}  // namespace orv::test
