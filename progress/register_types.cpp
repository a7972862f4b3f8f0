/*
 * Registers the skin panel's two components with the type registry, pairing string names with
 * member functions; Skin1 to Skin5 take no argument, so each name stands for one fixed skin index.
 */
#include "progress/register_types.h"

#include "engine/core/type_info.h"
#include "progress/skin_cards.h"
#include "progress/skin_manager.h"

namespace orv {

void RegisterProgressTypes() {
  TypeRegistry::Register<SkinCards>().Method("Refresh", &SkinCards::Refresh);
  TypeRegistry::Register<SkinManager>()
      .Method("Skin1", &SkinManager::Skin1)
      .Method("Skin2", &SkinManager::Skin2)
      .Method("Skin3", &SkinManager::Skin3)
      .Method("Skin4", &SkinManager::Skin4)
      .Method("Skin5", &SkinManager::Skin5);
}

}  // namespace orv
