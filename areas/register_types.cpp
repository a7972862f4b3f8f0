/*
 * Registers the area data asset and the area components with the engine, and adds the theme's own
 * registration as a process-start hook; later calls do nothing.
 */
#include "areas/register_types.h"

#include "areas/area_data.h"
#include "areas/area_selector_ui.h"
#include "areas/area_theme.h"
#include "areas/journey.h"
#include "engine/assets/data_asset.h"
#include "engine/core/engine.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterAreasTypes() {
  // The process-start hooks below must go in once.
  static bool registered = false;
  if (registered) return;
  // Set before the registrations run, so a call nested inside one of them would return too.
  registered = true;
  RegisterDataAsset<AreaData>();
  ProcessStart::Register([] { AreaTheme::Register(); });
  TypeRegistry::Register<AreaSelectorUI>();
  TypeRegistry::Register<AreaTheme>();
  TypeRegistry::Register<Journey>();
}

}  // namespace orv
