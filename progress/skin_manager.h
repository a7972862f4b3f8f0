// SkinManager: the skin shop behind the skins panel. It shows which skins are locked and what
// each costs, sells and selects skins, and tells the centre circle which slice sprite and
// explosion colour the selected skin uses. Index i means the same skin in every list (five
// skins, skin 0 free). Ownership, selection and the token balance live in SaveSystem.
#pragma once

#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace orv {

class SkinManager : public Component {
  ORV_COMPONENT(SkinManager)

 public:
  std::vector<Ref<GameObject>> lockedSkinImages;  // lock overlay of skin i, active while locked
  std::vector<int> requiredTokensToUnlock;        // price of skin i in tokens
  std::vector<Ref<Text>> requiredTokenTexts;      // label showing the price of skin i
  Ref<GameObject> notEnoughTokensText;            // its animation plays when a skin is too dear
  std::vector<AssetPtr<Sprite>> skins;            // slice sprite of skin i
  std::vector<Color> explosionParticleColors;     // explosion colour of skin i

  void Reflect(FieldList& f) override;
  void Start() override;

  // The selected skin's sprite / colour, the stored index clamped to each list.
  std::shared_ptr<Sprite> CurrentSkin() const;
  Color CurrentExplosionColor() const;

  // Selects skin `index`, buying it first when it is locked and affordable.
  void SelectSkin(int index);
  // The five skin buttons.
  void Skin1() { SelectSkin(0); }
  void Skin2() { SelectSkin(1); }
  void Skin3() { SelectSkin(2); }
  void Skin4() { SelectSkin(3); }
  void Skin5() { SelectSkin(4); }
  void SkinCheck();
  void InitializeRequiredTokensTexts();
};

}  // namespace orv
