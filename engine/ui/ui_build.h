// UI construction kit: one statement per UI object built in code. A description struct is filled
// with designated initialisers, naming only what differs from the defaults:
//
//   MakeLabel("Title", safeArea,
//             {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .position = {0, -55}, .size = {0, 70}},
//             {.text = "MAPA ESTELAR", .fontSize = 40, .alignment = TextAnchor::MiddleCenter,
//              .bold = true});
//
// Every Make… creates a new last child of `parent` with a RectTransform (local placement: the
// rect is derived against the parent's rect, not kept in world space).
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace orv {

class Sprite;
class Text;
class UiImage;

// A rect as anchor min / max, pivot, anchored position and size delta. Defaults are a new
// RectTransform's: centred anchors and pivot, 100 × 100.
struct UiRectDef {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 position{0, 0};
  glm::vec2 size{100, 100};  // size delta: the size itself when both anchors coincide
};

// Stretched over the whole parent.
inline constexpr UiRectDef FillParent{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}};

// An image: a sprite (none draws a solid quad of the colour), nine-sliced when the sprite has a
// border, simple otherwise.
struct UiImageDef {
  Color color{1, 1, 1, 1};
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;
  bool raycastTarget = true;
};

// A rich-text label. Defaults suit overlay text: white, not a tap target, wrapping, no ellipsis.
struct UiLabelDef {
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color color{1, 1, 1, 1};
  bool bold = false;
  bool wrap = true;       // false: one line (horizontal overflow)
  bool ellipsis = false;  // text that does not fit ends in "…"
  bool bestFit = false;   // shrink between bestFitMin and bestFitMax to fit
  int bestFitMin = 10;
  int bestFitMax = 40;
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  bool raycastTarget = false;
};

// Writes all five rect values of `def` onto `rect`.
void ApplyRect(RectTransform* rect, const UiRectDef& def);

RectTransform* MakeRect(std::string name, Transform* parent, const UiRectDef& rect);
UiImage* MakeImage(std::string name, Transform* parent, const UiRectDef& rect,
                   const UiImageDef& image);
Text* MakeLabel(std::string name, Transform* parent, const UiRectDef& rect,
                const UiLabelDef& label);

// Writes the look of `def` onto an existing image or label (the kit's Make… use these).
void ApplyImage(UiImage* image, const UiImageDef& def);
void ApplyLabel(Text* label, const UiLabelDef& def);

}  // namespace orv
