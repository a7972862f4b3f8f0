/*
 * Drives a button through queued pointer input and whole frames, then checks which callbacks ran
 * and how its image is tinted. Listeners and a scene-bound component method append a word to one
 * shared list, so a test can compare both the number and the order of calls. Input pushed to the
 * queue takes effect when the next frame runs, so expectations come after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class ClickTarget : public Component {
  ORV_COMPONENT(ClickTarget)

 public:
  void Play() { Calls().push_back("scene"); }
};

struct ButtonFixture : UiFixture {
  // Members initialise in declaration order, and each of these uses the one before it: canvas,
  // then image, then button.
  Canvas* canvas = MakeCanvas();
  UiImage* image = MakeRect("Button", canvas->transform(), {0, 0}, {0, 0}, {270, 480}, {200, 80})
                       ->gameObject()
                       ->AddComponent<UiImage>();
  Button* button = image->gameObject()->AddComponent<Button>();
  ButtonFixture() {
    // The list is static and outlives a test, so entries left by an earlier one must go first.
    Calls().clear();
    button->onClick.AddListener([] { Calls().push_back("code"); });
  }
};

TEST(ButtonClick, FiresOnReleaseOverItselfOnly) {
  ButtonFixture f;
  f.queue.PushDown({270, 480});
  f.Frame();
  EXPECT_TRUE(f.button->pressed());
  EXPECT_TRUE(Calls().empty());
  f.queue.PushUp({300, 500});
  f.Frame();
  EXPECT_EQ(Calls(), std::vector<std::string>{"code"});

  // Released elsewhere: no click, and the button looks normal again while the finger is off it.
  f.queue.PushDown({270, 480});
  // Press and move are handled in one frame; the ten further frames let any fade finish before the
  // tint is compared.
  f.queue.PushMove({20, 20});
  f.Frame();
  f.Frames(10);
  EXPECT_EQ(f.image->tint(), f.button->normalColor);
  f.queue.PushUp({20, 20});
  f.Frame();
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_FALSE(f.button->pressed());
}

TEST(ButtonClick, SceneBoundCallsRunBeforeCodeListeners) {
  ButtonFixture f;
  GameObject* target = GameObject::Create("Manager");
  TypeRegistry::Register<ClickTarget>().Method("Play", &ClickTarget::Play);
  target->AddComponent<ClickTarget>();
  // The code listener was added earlier, in the fixture's constructor, so the order expected below
  // isn't the order of registration.
  f.button->onClick.persistentCalls.push_back(PersistentCall{target, "ClickTarget.Play"});
  f.queue.PushTap({270, 480});
  f.Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"scene", "code"}));
  // Inactive, disabled or not interactable: nothing.
  for (int i = 0; i < 3; ++i) {
    Calls().clear();
    // Each pass switches off one condition and restores the others: 0 interactable, 1 enabled, 2
    // active.
    f.button->interactable = i != 0;
    f.button->SetEnabled(i != 1);
    f.image->gameObject()->SetActive(i != 2);
    f.queue.PushTap({270, 480});
    f.Frame();
    EXPECT_TRUE(Calls().empty()) << i;
  }
}

TEST(ButtonTint, FadesOverATenthOfASecondOfRealTime) {
  ButtonFixture f;
  Time::SetTimeScale(0);  // paused: the tint still moves
  f.Frame(0.025);
  EXPECT_EQ(f.image->tint(), f.button->normalColor);
  const float pressed = 200.0f / 255;
  f.queue.PushDown({270, 480});
  f.Frame(0.025);  // the press lands; the fade starts from normal
  EXPECT_FLOAT_EQ(f.image->tint().r, 1);
  // Each 0.025 s frame is a quarter of the fade from 1 to about 0.784: 0.946, 0.892, 0.838, 0.784,
  // then it must hold.
  const float expected[] = {1 - 0.25f * (1 - pressed), 1 - 0.5f * (1 - pressed),
                            1 - 0.75f * (1 - pressed), pressed, pressed};
  for (float e : expected) {
    f.Frame(0.025);
    EXPECT_NEAR(f.image->tint().r, e, 1e-4f);
  }
  f.queue.PushUp({270, 480});
  f.Frames(5, 0.025);
  EXPECT_NEAR(f.image->tint().r, 1, 1e-4f);

  // Not interactable: the disabled colour, half transparent.
  f.button->interactable = false;
  f.Frames(6, 0.025);
  // Red is the same as when pressed, so alpha tells the two states apart.
  EXPECT_NEAR(f.image->tint().r, pressed, 1e-4f);
  EXPECT_NEAR(f.image->tint().a, 128.0f / 255, 1e-4f);
  // The time scale is global, so later tests would otherwise run paused.
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace orv::test
