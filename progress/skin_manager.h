// SkinManager: the skin shop behind the skins panel; tells the centre circle which slice sprite
// and explosion colour the selected skin uses. Index i means the same skin in every list.
#pragma once

#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"

namespace orv {

class SkinManager : public Component {
  ORV_COMPONENT(SkinManager)

 public:
  std::vector<Ref<GameObject>> lockedSkinImages;  // lock overlay of skin i
  std::vector<int> requiredTokensToUnlock;        // price of skin i in tokens
  Ref<GameObject> notEnoughTokensText;            // message played when a skin is too dear
  std::vector<AssetPtr<Sprite>> skins;            // slice sprite of skin i
  std::vector<Color> explosionParticleColors;     // explosion colour of skin i

  void Reflect(FieldList& f) override;

  // The selected skin's sprite / colour, the index clamped to each list.
  std::shared_ptr<Sprite> CurrentSkin() const;
  Color CurrentExplosionColor() const;
};

}  // namespace orv
