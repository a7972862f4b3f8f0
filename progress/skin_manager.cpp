#include "progress/skin_manager.h"

#include <algorithm>

#include "progress/save_system.h"

namespace orv {

ORV_REGISTER_COMPONENT(SkinManager)

namespace {
std::size_t Clamped(std::size_t size) {
  const int last = static_cast<int>(size) - 1;
  return static_cast<std::size_t>(std::clamp(SaveSystem::SelectedSkin(), 0, std::max(0, last)));
}
}  // namespace

void SkinManager::Reflect(FieldList& f) {
  f.Add("lockedSkinImages", lockedSkinImages);
  f.Add("requiredTokensToUnlock", requiredTokensToUnlock);
  f.Add("notEnoughTokensText", notEnoughTokensText);
  f.Add("skins", skins);
  f.Add("explosionParticleColors", explosionParticleColors);
}

std::shared_ptr<Sprite> SkinManager::CurrentSkin() const {
  if (skins.empty()) return nullptr;
  return skins[Clamped(skins.size())].Shared();
}

Color SkinManager::CurrentExplosionColor() const {
  if (explosionParticleColors.empty()) return White;
  return explosionParticleColors[Clamped(explosionParticleColors.size())];
}

}  // namespace orv
