/*
 * Builds UI objects from description structs. The Make functions create the object and its rect
 * through MakeRect, add the component and pass it to the matching Apply function. The Apply
 * functions can also restyle an existing object: they write every value of the description,
 * defaults included, so a field left unnamed is reset rather than kept. They use their target
 * pointer unchecked, so it must not be null.
 */
#include "engine/ui/ui_build.h"

#include "engine/assets/sprite.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace orv {

void ApplyRect(RectTransform* rect, const UiRectDef& def) {
  rect->SetAnchorMin(def.anchorMin);
  rect->SetAnchorMax(def.anchorMax);
  rect->SetPivot(def.pivot);
  rect->SetAnchoredPosition(def.position);
  rect->SetSizeDelta(def.size);
}

RectTransform* MakeRect(std::string name, Transform* parent, const UiRectDef& rect) {
  RectTransform* rt = CreateUiObject(std::move(name), parent);
  ApplyRect(rt, rect);
  return rt;
}

void ApplyImage(UiImage* image, const UiImageDef& def) {
  image->sprite = def.sprite;
  // The type follows the sprite on every call, so swapping a bordered sprite for a plain one, or
  // for none, goes back to Simple.
  image->imageType = def.sprite && def.sprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
  image->color = def.color;
  image->preserveAspect = def.preserveAspect;
  image->raycastTarget = def.raycastTarget;
}

UiImage* MakeImage(std::string name, Transform* parent, const UiRectDef& rect,
                   const UiImageDef& image) {
  // The rect is set before the component is added; the caller gets the component back and reaches
  // the rect through its object.
  RectTransform* rt = MakeRect(std::move(name), parent, rect);
  auto* out = rt->gameObject()->AddComponent<UiImage>();
  ApplyImage(out, image);
  return out;
}

void ApplyLabel(Text* label, const UiLabelDef& def) {
  label->text = def.text;
  label->fontSize = def.fontSize;
  label->alignment = def.alignment;
  label->color = def.color;
  label->bold = def.bold;
  label->horizontalOverflow = def.wrap ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow;
  label->ellipsis = def.ellipsis;
  label->bestFit = def.bestFit;
  label->bestFitMinSize = def.bestFitMin;
  label->bestFitMaxSize = def.bestFitMax;
  label->outlineWidth = def.outlineWidth;
  label->outlineColor = def.outlineColor;
  label->raycastTarget = def.raycastTarget;
}

Text* MakeLabel(std::string name, Transform* parent, const UiRectDef& rect,
                const UiLabelDef& label) {
  RectTransform* rt = MakeRect(std::move(name), parent, rect);
  auto* out = rt->gameObject()->AddComponent<Text>();
  ApplyLabel(out, label);
  return out;
}

}  // namespace orv
