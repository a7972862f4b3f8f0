// AreaTheme: the host of the area layer in the game scene. Created after every scene load in
// scenes that hold a GameManager (a scene-loaded handler installed at process start), it swaps
// the title text for the logo, fits camera and canvas to the screen, adds SpaceFX, Journey and
// AreaSelectorUI to its own object and applies the current area's look: camera colour,
// background picture and tint, circle colours and music. It re-fits when the screen size
// changes and re-applies a look when the journey or the selector asks. Main thread only.
#pragma once

#include <glm/vec2.hpp>

#include "areas/area_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Canvas;
class Transform;

class AreaTheme : public Component {
  ORV_COMPONENT(AreaTheme)

 public:
  static constexpr float DesignOrthoSize =
      6.35f;  // camera half-height at the design aspect or wider
  static constexpr float DesignAspect = 0.5625f;             // 9:16
  static constexpr glm::vec2 ReferenceResolution{520, 924};  // canvas units
  static constexpr const char* TitleText = "ORVANTA";
  static constexpr const char* LogoSprite = "Branding/LogoTitle";  // shown in place of the title

  static AreaTheme* Instance() { return instance.Get(); }

  glm::ivec2 lastScreenSize{0, 0};  // screen pixels at the last fit

  // The root UI canvas of the game screens: the canvas above the game manager's start panel;
  // null without either.
  static Canvas* GameCanvas();

  void Awake() override;
  void Update() override;
  void DescribeState(StateList& state) override;

  // Applies an area's look: camera colour, background (a missing picture keeps the current one)
  // and tint, board and centre circle colours, and the area's music.
  void Apply(const AreaData& area);

  // Installs the scene-loaded handler that creates the theme host (once per engine, before the
  // first scene loads).
  static void Register();

 private:
  static inline Ref<AreaTheme> instance;  // read through Instance()
  static void TintBoardCircle(Transform* circle, const AreaData& area);
  static void ReplaceTitleWithLogo();
  void FitScreen();
  void FitBackground();
};

}  // namespace orv
