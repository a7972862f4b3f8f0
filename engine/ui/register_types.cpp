/*
 * Enters the UI components in the type registry and hooks the UI's installation into process
 * start. Calling the function needs no engine: the hook looks up the current one itself and does
 * nothing when there is none.
 */
#include "engine/ui/register_types.h"

#include "engine/core/engine.h"
#include "engine/core/type_info.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/vertical_layout_group.h"

namespace orv {

// Repeated calls are allowed, and those after the first return without registering anything. The
// flag is set before the work starts, so a nested call would return as well.
void RegisterEngineUiTypes() {
  // The process-start hooks below must go in once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TypeRegistry::Register<UiImage>();
  // Every engine gets its UI before its first scene loads (outside any frame hook).
  ProcessStart::Register([] {
    if (Engine* engine = Engine::Current()) InstallUi(*engine);
  });
  // A UI component type added later needs its own line in this list to be registered along with
  // the others.
  TypeRegistry::Register<Button>();
  TypeRegistry::Register<Canvas>();
  TypeRegistry::Register<CanvasGroup>();
  TypeRegistry::Register<CanvasScaler>();
  TypeRegistry::Register<ContentSizeFitter>();
  TypeRegistry::Register<Graphic>();
  TypeRegistry::Register<HorizontalLayoutGroup>();
  TypeRegistry::Register<LayoutElement>();
  TypeRegistry::Register<LayoutGroup>();
  TypeRegistry::Register<Outline>();
  TypeRegistry::Register<RectMask>();
  TypeRegistry::Register<RectTransform>();
  TypeRegistry::Register<ScrollView>();
  TypeRegistry::Register<Slider>();
  TypeRegistry::Register<Text>();
  TypeRegistry::Register<VerticalLayoutGroup>();
}

}  // namespace orv
