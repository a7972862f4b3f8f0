/*
 * Builds the start panel's area button and the star map panel behind it, and carries out the
 * player's choice of area. Start runs Build as a routine, which makes the button and a hidden
 * panel once and fixes their top offsets a frame later. Opening the panel remakes its cards from
 * Areas and the save; a tap on a card goes to OnCardClicked, which selects the area and then
 * refreshes what depends on it. The object references stay empty when Build stops early, so the
 * later steps test them first.
 */
#include "areas/area_selector_ui.h"

#include <string>

#include "areas/area_theme.h"
#include "areas/areas.h"
#include "areas/journey.h"
#include "areas/title_text.h"
#include "areas/upper_invariant.h"
#include "core/game_manager.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/vertical_layout_group.h"
#include "progress/save_system.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv {

namespace {

// Anchors and pivots are fractions of a rectangle, from (0, 0) at the bottom left to (1, 1) at the
// top right. Zero also serves as a size: between spread anchors it means exactly the span they
// mark out.
constexpr glm::vec2 Centre{0.5f, 0.5f};
constexpr glm::vec2 Top{0.5f, 1};
constexpr glm::vec2 TopLeft{0, 1};
constexpr glm::vec2 TopRight{1, 1};
constexpr glm::vec2 Left{0, 0.5f};
constexpr glm::vec2 Zero{0, 0};
constexpr glm::vec2 One{1, 1};

// The strip above the safe area, in canvas units.
float TopInset(const Canvas* canvas) {
  // The safe area is measured from the bottom of the screen, so what remains above its top edge is
  // the strip. A screen 2400 high with a safe area from 60 to 2300 leaves 100 pixels, or 50 units
  // at scale 2. Without a canvas or a positive scale, pixels are taken as units, which also avoids
  // dividing by zero.
  const ScreenRect safe = Screen::safeArea();
  const float strip = static_cast<float>(Screen::height()) - (safe.y + safe.height);
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  return strip / scale;
}

}  // namespace

// ======================================================================== build

void AreaSelectorUI::Start() { StartRoutine(Build()); }

Routine AreaSelectorUI::Build() {
  gameManager = FindObjectOfType<GameManager>();
  Ref<Canvas> canvas = AreaTheme::GameCanvas();
  // With fewer than two areas there is no choice to offer. Returning here leaves the button and
  // panel references empty, which DescribeState reports as not built.
  if (!gameManager || !canvas || Areas::All().size() < 2) co_return;  // inert
  // Loaded before the two build steps because the button, the close button and the cards all use
  // this sprite.
  rounded = Resources::Load<Sprite>("UI/Rounded");
  BuildAreaButton();
  BuildPanel(canvas->transform());
  RefreshAreaButton();
  // The canvas has its scale only after a frame's layout; the top inset depends on it.
  co_await NextFrame();
  // Tested again because a frame has passed since the canvas was found.
  if (canvas) LayoutTop(canvas.Get());
}

// Places the logo and the area button at fixed distances below the safe top. With an inset of 50
// their centres lie 142 and 218 units below the start panel's top edge. A title without a usable
// logo does not stop the button from being placed.
void AreaSelectorUI::LayoutTop(Canvas* canvas) {
  GameManager* gm = gameManager.Get();
  GameObject* startPanel = gm ? gm->startPanel.Get() : nullptr;
  RectTransform* button = areaButton ? RectTransform::Of(areaButton->transform()) : nullptr;
  if (!startPanel || !button) return;
  const float inset = TopInset(canvas);
  Transform* parent = startPanel->transform();
  if (RectTransform* title = FindTitle(parent)) {
    if (RectTransform* logoRect = RectTransform::Of(title->Find("Logo")))
      PinToTop(logoRect, parent, inset + 92);
  }
  PinToTop(button, parent, inset + 168);
}

// Both anchors sit at the parent's top centre and the pivot is the rectangle's own centre, so the
// distance runs from the parent's top edge down to the middle of the rectangle. It is negated
// because y grows upwards. The parent is set first, as the anchors refer to it.
void AreaSelectorUI::PinToTop(RectTransform* rect, Transform* parent, float distance) {
  rect->SetParent(parent, false);
  rect->SetAnchorMax(Top);
  rect->SetAnchorMin(Top);
  rect->SetPivot(Centre);
  rect->SetAnchoredPosition({0, -distance});
  rect->SetLocalScale(glm::vec3(1));
}

// Searches depth first, each object before its children, and returns the first label whose text
// IsTitleText accepts, whatever the object is called. A null root gives null, so callers can pass
// a start panel that may be absent.
RectTransform* AreaSelectorUI::FindTitle(Transform* root) {
  if (!root) return nullptr;
  GameObject* go = root->gameObject();
  for (const auto& c : go->components())
    if (auto* label = dynamic_cast<Text*>(c.get()); label && IsTitleText(label->text))
      return label->rectTransform();
  for (int i = 0; i < go->childCount(); ++i)
    if (RectTransform* found = FindTitle(go->child(i)->transform())) return found;
  return nullptr;
}

// ======================================================================== area button

void AreaSelectorUI::BuildAreaButton() {
  // The manager is used without a test here because Build has already returned if there is none.
  Transform* startPanel = gameManager->startPanel ? gameManager->startPanel->transform() : nullptr;
  RectTransform* title = FindTitle(startPanel);
  Transform* parent = title ? title->parent() : startPanel;
  // Provisionally under the title (or high on the start panel); LayoutTop pins it a frame later.
  UiRectDef place{.anchorMin = {0.5f, 0.75f}, .anchorMax = {0.5f, 0.75f}, .size = {250, 64}};
  // Copying the title's anchors makes the two positions share one origin. For a title 100 high at
  // y = -300, the button goes to -300 - (50 + 40) = -390.
  if (title) {
    place.anchorMin = title->anchorMin();
    place.anchorMax = title->anchorMax();
    place.position = title->anchoredPosition() - glm::vec2(0, title->rect().height() * 0.5f + 40);
  }
  UiImage* image =
      CreateImage("AreaButton", parent, place, {.color = {0, 0, 0, 0.55f}, .sprite = rounded});
  areaButton = image->gameObject();
  AddButton(image->gameObject(), [this] { OpenPanel(); });
  Transform* at = image->transform();
  // Made without a picture; RefreshAreaButton supplies the sprite and the name.
  areaButtonIcon = CreateImage(
      "Icon", at, {.anchorMin = Left, .anchorMax = Left, .position = {40, 0}, .size = {54, 54}},
      {.preserveAspect = true});
  // Stretched anchors make the size relative: the label is 120 narrower than the button, so 130
  // wide in one of 250. The shift of 20 to the right leaves more of the spare room to the icon
  // than to the arrow.
  areaButtonText = CreateText(
      "Name", at, {.anchorMin = Zero, .anchorMax = One, .position = {20, 0}, .size = {-120, 0}},
      {.fontSize = 26,
       .alignment = TextAnchor::MiddleLeft,
       .wrap = false,
       .bestFit = true,
       .bestFitMin = 16,
       .bestFitMax = 26});
  CreateText("Arrow", at,
             {.anchorMin = Zero, .anchorMax = One, .position = {-18, 0}, .size = {-36, 0}},
             {.text = ">", .fontSize = 30, .alignment = TextAnchor::MiddleRight});
}

// Brings the button in line with the current area. It runs at the end of the build and again after
// a choice, so it has to follow Areas::Select, not precede it.
void AreaSelectorUI::RefreshAreaButton() {
  if (!areaButton) return;
  const AreaData& area = Areas::Current();
  if (areaButtonText) areaButtonText->text = ToUpperInvariant(area.displayName);
  if (UiImage* icon = areaButtonIcon.Get()) {
    icon->sprite = area.icon.Shared();
    // An area may have no icon; the image is then switched off, and switched on again for an area
    // that has one.
    icon->SetEnabled(area.icon.Get() != nullptr);
    Resources::DecodeAhead(area.icon.Get());  // chosen by the save, so no plan could list it
  }
  if (auto* image = areaButton->GetComponent<UiImage>()) {
    // Darkens the accent to 35 percent, so a channel of 1 becomes 0.35, and replaces the black the
    // button was made with.
    const Color a = area.accentColor;
    image->color = Color(a.r * 0.35f, a.g * 0.35f, a.b * 0.35f, 0.75f);
  }
}

// ======================================================================== panel

void AreaSelectorUI::BuildPanel(Transform* canvas) {
  // Taps on the shown panel stop here: nothing behind it can be tapped.
  UiImage* back =
      CreateImage("AreaPanel", canvas, FillParent, {.color = {0.02f, 0.02f, 0.08f, 0.94f}});
  panel = back->gameObject();

  // Turns the safe area from pixels into fractions of the screen, which serve as anchors under the
  // full-screen panel. On a screen 2400 high, a safe area from 60 to 2300 gives 0.025 and about
  // 0.958. The zero size then makes the rectangle fill exactly that span.
  const ScreenRect safe = Screen::safeArea();
  const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  RectTransform* safeArea =
      MakeRect("SafeArea", back->transform(),
               {.anchorMin = glm::vec2(safe.x, safe.y) / screen,
                .anchorMax = glm::vec2(safe.x + safe.width, safe.y + safe.height) / screen,
                .size = Zero});

  Text* title = CreateText(
      "Title", safeArea,
      {.anchorMin = TopLeft, .anchorMax = TopRight, .position = {0, -55}, .size = {0, 70}},
      {.text = "MAPA ESTELAR", .fontSize = 40, .alignment = TextAnchor::MiddleCenter});
  title->bold = true;
  Text* subtitle = CreateText(
      "Subtitle", safeArea,
      {.anchorMin = TopLeft, .anchorMax = TopRight, .position = {0, -112}, .size = {-60, 50}},
      {.text = "Llega a la puntuación de cada planeta en una partida para viajar a él",
       .fontSize = 17,
       .alignment = TextAnchor::MiddleCenter});
  subtitle->color = Color(1, 1, 1, 0.6f);

  UiImage* close = CreateImage(
      "Close", safeArea,
      {.anchorMin = TopRight, .anchorMax = TopRight, .position = {-45, -55}, .size = {56, 56}},
      {.color = {1, 1, 1, 0.12f}, .sprite = rounded});
  AddButton(close->gameObject(), [this] { ClosePanel(); });
  CreateText("X", close->transform(), FillParent,
             {.text = "X", .fontSize = 30, .alignment = TextAnchor::MiddleCenter});

  // From 200 below the safe top to ColumnBottom above the safe bottom: the column ends above the
  // banner along the bottom of the safe area, so no card scrolls under it.
  RectTransform* scrollRect = MakeRect("Scroll", safeArea,
                                       {.anchorMin = Zero,
                                        .anchorMax = One,
                                        .position = {0, (ColumnBottom - ColumnTop) / 2},
                                        .size = {-30, -(ColumnTop + ColumnBottom)}});
  auto* scroll = scrollRect->gameObject()->AddComponent<ScrollView>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = MovementType::Elastic;
  scroll->scrollSensitivity = 30;
  // Draws nothing but takes the presses that start drags between and beside the cards.
  UiImage* viewport = CreateImage("Viewport", scrollRect, FillParent, {.color = {0, 0, 0, 0}});
  // Clips the cards to the viewport while they scroll.
  viewport->gameObject()->AddComponent<RectMask>();
  scroll->viewport = viewport->rectTransform();

  // The anchors span the viewport's top edge and the pivot is the column's own top, so the column
  // grows downwards as cards are added.
  RectTransform* column =
      MakeRect("Content", viewport->transform(),
               {.anchorMin = TopLeft, .anchorMax = TopRight, .pivot = Top, .size = Zero});
  auto* layout = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 14;
  layout->paddingTop = 10;
  layout->paddingBottom = 30;
  layout->childControlWidth = true;
  // The layout sets each card's height from its LayoutElement. Forced expansion is off, so spare
  // room is not shared out among the cards.
  layout->childControlHeight = true;
  layout->childForceExpandHeight = false;
  // Makes the column as tall as its layout asks, which gives the scroll view its range. Three
  // cards need 10 + 3 * CardHeight + 2 * 14 + 30 units.
  column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  // BuildCards puts the cards under this reference and makes none while it is empty.
  content = column;
  scroll->content = column;

  // The panel starts hidden and without cards; OpenPanel makes them.
  panel->SetActive(false);
}

void AreaSelectorUI::OpenPanel() {
  Sfx::Play(Sfx::PanelOpen, 1, 1);
  // The cards are remade at every opening, so areas unlocked and records set since the last one
  // show up. They are made before the panel is activated.
  BuildCards();
  if (!panel) return;
  panel->transform()->SetAsLastSibling();  // over everything else on the canvas
  panel->SetActive(true);
}

void AreaSelectorUI::ClosePanel() {
  if (!panel) return;
  // Closing a panel that is already hidden makes no sound.
  if (panel->activeSelf()) Sfx::Play(Sfx::PanelClose, 1, 1);
  panel->SetActive(false);
}

// ======================================================================== cards

void AreaSelectorUI::BuildCards() {
  // The old cards leave the column at once (its layout, the picture and anyone counting its
  // children see only the new ones); the engine frees them at the end of the frame.
  for (Ref<GameObject>& card : cards) {
    // A card that has already been destroyed leaves an empty reference, which is skipped.
    if (GameObject* go = card.Get()) {
      go->SetActive(false);
      go->transform()->SetParent(nullptr, false);
      Destroy(go);
    }
  }
  cards.clear();
  if (!content) return;
  const auto& all = Areas::All();
  const int current = Areas::CurrentIndex();
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    // The first area has no predecessor, so index -1 is never read.
    const AreaData* previous = i > 0 ? all[i - 1].get() : nullptr;
    // Cards are added in area order, so the position in this list is also the area's index.
    // DescribeState relies on that to look up the lock and the selection.
    cards.emplace_back(BuildCard(*all[i], i, i == current, Areas::IsUnlocked(i), previous));
  }
}

GameObject* AreaSelectorUI::BuildCard(const AreaData& area, int index, bool selected, bool unlocked,
                                      const AreaData* previous) {
  const Color a = area.accentColor;
  // An unlocked card takes 30 percent of its area's accent, so a channel of 0.5 becomes 0.15; a
  // locked one is the same dark grey whatever the area.
  const Color back =
      unlocked ? Color(a.r * 0.3f, a.g * 0.3f, a.b * 0.3f, 0.9f) : Color(0.12f, 0.12f, 0.16f, 0.9f);
  // The column's layout sizes and places the card.
  UiImage* image = CreateImage("Card_" + area.id, content.Get(), {.size = Zero},
                               {.color = back, .sprite = rounded});
  GameObject* card = image->gameObject();
  // The column's layout controls the heights and takes this as the card's.
  card->AddComponent<LayoutElement>()->preferredHeight = CardHeight;
  // The outline is the mark of the current area, and DescribeState looks for this component to
  // report it.
  if (selected) {
    auto* outline = card->AddComponent<Outline>();
    outline->effectColor = a;
    outline->effectDistance = {4, -4};
  }

  UiImage* icon =
      CreateImage("Icon", card->transform(),
                  {.anchorMin = Left, .anchorMax = Left, .position = {64, 0}, .size = {96, 96}},
                  {.color = unlocked ? Color(1, 1, 1, 1) : Color(0.25f, 0.25f, 0.3f, 1),
                   .sprite = area.icon.Shared(),
                   .preserveAspect = true});
  icon->SetEnabled(area.icon.Get() != nullptr);

  // Numbers start at 1 for the player, so index 0 shows as "1. " before the name.
  Text* name =
      CreateText("Name", card->transform(),
                 {.anchorMin = Zero, .anchorMax = One, .position = {64, -10}, .size = {-150, -20}},
                 {.text = std::to_string(index + 1) + ". " + ToUpperInvariant(area.displayName),
                  .fontSize = 28,
                  .alignment = TextAnchor::UpperLeft});
  name->bold = true;

  std::string info;
  if (unlocked) {
    info = area.description + "\n<color=#FFD54A>RÉCORD " +
           std::to_string(SaveSystem::GetHighScore(area.id)) + "</color>";
    // A multiplier of 1 changes nothing and is not mentioned; 2 adds "PUNTOS x2" after the record.
    if (area.scoreMultiplier > 1)
      info += "   <color=#7CF3FF>PUNTOS x" + std::to_string(area.scoreMultiplier) + "</color>";
  } else {
    // Tells the player how to reach the area. If 500 points separate it from a previous area named
    // Clásico, the text asks for 500 points in one game travelling from Clásico.
    info = "BLOQUEADO\nViaja desde " + (previous ? previous->displayName : std::string()) +
           ": haz " + std::to_string(Areas::PointsBetween(index - 1, index)) +
           " puntos en una partida";
  }
  CreateText("Info", card->transform(),
             {.anchorMin = Zero, .anchorMax = One, .position = {64, -30}, .size = {-150, -60}},
             {.text = std::move(info),
              .fontSize = 16,
              .alignment = TextAnchor::UpperLeft,
              .color = Color(1, 1, 1, unlocked ? 0.85f : 0.5f),
              // A long description shrinks rather than hide the record line below it.
              .bestFit = true,
              .bestFitMin = 11,
              .bestFitMax = 16});

  // Locked cards are buttons too: the tap is refused in OnCardClicked, which asks Areas again
  // instead of relying on the state drawn here.
  AddButton(card, [this, index] { OnCardClicked(index); });
  return card;
}

// Select comes first because the theme and the area button are then updated from Areas::Current().
// When it refuses the index, the refusal sound plays if there is an audio manager, and the panel
// stays open for another choice. The theme, the journey and the game manager are each optional.
void AreaSelectorUI::OnCardClicked(int index) {
  AudioManager* audio = FindObjectOfType<AudioManager>();
  if (!Areas::Select(index)) {
    if (audio) audio->NotEnoughTokenSound();
    return;
  }
  Sfx::Play(Sfx::AreaSelect, 1, 1);
  if (AreaTheme* theme = AreaTheme::Instance()) theme->Apply(Areas::Current());
  if (Journey* journey = Journey::Instance()) journey->Restart();
  // Runs after the selection, so the check is made with the new area as the current one.
  if (GameManager* gm = gameManager.Get()) gm->HighScoreCheck();
  RefreshAreaButton();
  if (panel) panel->SetActive(false);  // directly: no close sound after a choice
}

// ======================================================================== construction

UiImage* AreaSelectorUI::CreateImage(std::string name, Transform* parent, const UiRectDef& rect,
                                     const UiImageDef& image) {
  return MakeImage(std::move(name), parent, rect, image);
}

// The definition is taken by value so that two settings can be forced whatever the caller passed.
// Labels take no raycasts, so a tap on a button's text reaches the button underneath.
Text* AreaSelectorUI::CreateText(std::string name, Transform* parent, const UiRectDef& rect,
                                 UiLabelDef label) {
  label.ellipsis = true;
  label.raycastTarget = false;
  return MakeLabel(std::move(name), parent, rect, label);
}

// The target needs its UiImage before this call, because the button takes it as its target
// graphic; the callers here pass objects made by CreateImage.
void AreaSelectorUI::AddButton(GameObject* target, std::function<void()> onClick) {
  auto* button = target->AddComponent<Button>();
  button->targetGraphic = target->GetComponent<UiImage>();
  button->onClick.AddListener(std::move(onClick));
}

// ======================================================================== state

void AreaSelectorUI::DescribeState(StateList& state) {
  state.Add("built", areaButton.Get() != nullptr).Add("panelShown", panel && panel->activeSelf());
  std::vector<StateList>& list = state.AddList("cards");
  const int current = Areas::CurrentIndex();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    GameObject* card = cards[i].Get();
    // Destroyed cards are left out, so the reported list can be shorter than the number of areas.
    if (!card) continue;
    StateList& c = list.emplace_back();
    // "outlined" reads the card as it was built, while "selected" reads the current index. After a
    // choice they differ until the next opening remakes the cards: going from area 0 to 1 leaves
    // the outline on card 0 while card 1 is selected.
    c.Add("name", card->name())
        .Add("path", card->Path())
        .Add("unlocked", Areas::IsUnlocked(static_cast<int>(i)))
        .Add("outlined", card->GetComponent<Outline>() != nullptr)
        .Add("selected", static_cast<int>(i) == current);
  }
}

}  // namespace orv
