// AreaSelectorUI: the star map. It gives the start panel a button under the title that names the
// current area, and a full-screen panel "MAPA ESTELAR" listing every area as a card in a
// scrolling column; tapping an unlocked card makes that area the one the next run starts in
// (look, music, journey and record labels follow it), a locked card refuses with a sound.
//
// Nothing of it is authored in the scene: the theme host adds this component to its own object,
// and it builds its whole UI tree when it starts. With fewer than two areas, no game manager or
// no game canvas it builds nothing and stays inert. The placement under the screen's notch
// (safe-area top inset) is computed once, one frame after the build, when the canvas has its
// scale. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_build.h"

namespace orv {

class AreaData;
class Canvas;
class GameManager;
class GameObject;
class RectTransform;
class Sprite;
class Text;
class UiImage;

class AreaSelectorUI : public Component {
  ORV_COMPONENT(AreaSelectorUI)

 public:
  static constexpr float CardHeight = 124;
  // The card column's insets from the safe area's top and bottom; the bottom one clears the
  // banner (66 high, 35 above the safe bottom at its centre) with a little air.
  static constexpr float ColumnTop = 200;
  static constexpr float ColumnBottom = 90;

  Ref<GameManager> gameManager;     // found at start; hosts the button and refreshes records
  std::shared_ptr<Sprite> rounded;  // "UI/Rounded": button, close button and cards; may be none
  Ref<GameObject> areaButton;
  Ref<UiImage> areaButtonIcon;
  Ref<Text> areaButtonText;
  Ref<GameObject> panel;               // "AreaPanel", hidden after the build
  Ref<RectTransform> content;          // the card column
  std::vector<Ref<GameObject>> cards;  // the cards now in the column, in area order

  void Start() override;
  void DescribeState(StateList& state) override;

  // The area button's click: rebuilds the cards and shows the panel over everything else.
  void OpenPanel();
  // The close button's click: hides the panel (with its sound only when it was shown).
  void ClosePanel();
  // Names and shows the current area on the button, tinted by its accent colour.
  void RefreshAreaButton();
  // A card's click: selects an unlocked area, or refuses a locked one.
  void OnCardClicked(int index);

  // Moves `rect` under `parent` (local values kept) with its centre `distance` canvas units
  // below the parent's top edge, centred horizontally, at scale 1.
  static void PinToTop(RectTransform* rect, Transform* parent, float distance);
  // The rect of the first title label (see title_text.h) at or under `root` in hierarchy order,
  // inactive and disabled labels included; null when there is none.
  static RectTransform* FindTitle(Transform* root);

  // Construction routines: every UI object of the selector is made by one of these.
  static UiImage* CreateImage(std::string name, Transform* parent, const UiRectDef& rect,
                              const UiImageDef& image);
  // A label with the selector's common settings: white, not a tap target, word wrapping on,
  // ellipsis on; `label` sets the rest (its color and wrap are overridden only if given).
  static Text* CreateText(std::string name, Transform* parent, const UiRectDef& rect,
                          UiLabelDef label);
  static void AddButton(GameObject* target, std::function<void()> onClick);
  static Color WithAlpha(Color color, float alpha) {
    return Color(color.r, color.g, color.b, alpha);
  }

 private:
  Routine Build();
  void LayoutTop(Canvas* canvas);
  void BuildAreaButton();
  void BuildPanel(Transform* canvas);
  void BuildCards();
  GameObject* BuildCard(const AreaData& area, int index, bool selected, bool unlocked,
                        const AreaData* previous);
};

}  // namespace orv
