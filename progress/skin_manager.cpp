#include "progress/skin_manager.h"

#include <algorithm>
#include <string>

#include "core/score_manager.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "progress/save_system.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv {

namespace {

// The stored selection clamped to a list of `size` entries (the stored value stays as it is).
std::size_t Clamped(std::size_t size) {
  const int last = static_cast<int>(size) - 1;
  return static_cast<std::size_t>(std::clamp(SaveSystem::SelectedSkin(), 0, std::max(0, last)));
}

}  // namespace

void SkinManager::Reflect(FieldList& f) {
  f.Add("lockedSkinImages", lockedSkinImages);
  f.Add("requiredTokensToUnlock", requiredTokensToUnlock);
  f.Limit(0, 1e9);  // a negative price would pay the player for a skin
  f.Add("requiredTokenTexts", requiredTokenTexts);
  f.Add("notEnoughTokensText", notEnoughTokensText);
  f.Add("skins", skins);
  f.Add("explosionParticleColors", explosionParticleColors);
}

void SkinManager::Start() {
  SaveSystem::UnlockSkin(0);
  SkinCheck();
  InitializeRequiredTokensTexts();
}

std::shared_ptr<Sprite> SkinManager::CurrentSkin() const {
  if (skins.empty()) return nullptr;
  return skins[Clamped(skins.size())].Shared();
}

Color SkinManager::CurrentExplosionColor() const {
  if (explosionParticleColors.empty()) return White;
  return explosionParticleColors[Clamped(explosionParticleColors.size())];
}

void SkinManager::SelectSkin(int index) {
  AudioManager* audio = FindObjectOfType<AudioManager>();
  if (SaveSystem::IsSkinUnlocked(index)) {
    if (audio) audio->SkinSwitchSound();
  } else {
    const std::size_t i = static_cast<std::size_t>(index);
    // A skin without a price cannot be bought (broken content); treat it as too dear.
    const bool priced = index >= 0 && i < requiredTokensToUnlock.size();
    if (!priced || SaveSystem::Tokens() < requiredTokensToUnlock[i]) {
      if (notEnoughTokensText)
        if (auto* anim = notEnoughTokensText->GetComponent<Animation>()) anim->Play();
      if (audio) audio->NotEnoughTokenSound();
      return;
    }
    // The unlock, the new balance and the selection are stored as one save: a purchase is never
    // half-kept (paid and not owned, or owned and not paid) whenever the game stops.
    SaveSystem::BuySkin(index, requiredTokensToUnlock[i]);
    if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) sm->RefreshTokens();
    Sfx::Play(Sfx::Unlock, 1.0f, 1.0f);
    SkinCheck();
    return;
  }
  SaveSystem::SetSelectedSkin(index);
  SkinCheck();
}

void SkinManager::SkinCheck() {
  for (std::size_t i = 0; i < lockedSkinImages.size(); ++i)
    if (GameObject* lock = lockedSkinImages[i].Get())
      lock->SetActive(!SaveSystem::IsSkinUnlocked(static_cast<int>(i)));
}

void SkinManager::InitializeRequiredTokensTexts() {
  for (std::size_t i = 0; i < requiredTokenTexts.size() && i < requiredTokensToUnlock.size(); ++i)
    if (Text* label = requiredTokenTexts[i].Get())
      label->text = std::to_string(requiredTokensToUnlock[i]);
}

}  // namespace orv
