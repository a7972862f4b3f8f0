// The skin shop on the game scene: locks, prices, buying and choosing, and the clamped reads.
#include "progress/skin_manager.h"

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/main_circle.h"
#include "core/score_manager.h"
#include "core/slice.h"
#include "engine/anim/animation.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/sprite_renderer.h"
#include "progress/save_system.h"
#include "sound/sfx.h"

namespace orv {
namespace {

class SkinShopTest : public ::testing::Test {
 protected:
  PrefStore store;  // in memory; outlives the engine that uses it
  Engine engine;

  void SetUp() override {
    PlayerPrefs::SetStore(&store);
    Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
    engine.AddScene("Game", SceneFromFile("Scenes/Game"));
  }
  void Load() {
    engine.LoadSceneNow(0);
    ASSERT_FALSE(ContentFailed());
    engine.Frame(1.0 / 60);
  }
  SkinManager* shop() { return FindObjectOfType<SkinManager>(); }
  bool Locked(int i) { return shop()->lockedSkinImages[static_cast<std::size_t>(i)]->activeSelf(); }
  Animation* message() { return shop()->notEnoughTokensText->GetComponent<Animation>(); }
};

TEST_F(SkinShopTest, AFreshStoreOwnsAndWearsTheFirstSkinAndShowsThePrices) {
  Load();
  SkinManager* s = shop();
  ASSERT_EQ(s->lockedSkinImages.size(), 5u);
  EXPECT_FALSE(Locked(0));
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(Locked(i)) << i;
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(s->requiredTokenTexts[i]->text, std::to_string(s->requiredTokensToUnlock[i])) << i;
  EXPECT_EQ(PlayerPrefs::GetInt("Skin1Unlocked"), 1);
  EXPECT_EQ(SaveSystem::SelectedSkin(), 0);
  EXPECT_EQ(s->CurrentSkin(), s->skins[0].Shared());
}

TEST_F(SkinShopTest, BuyingNeedsTheWholePriceAndSpendsIt) {
  Load();
  SkinManager* s = shop();
  const int price = s->requiredTokensToUnlock[2];
  ASSERT_GT(price, 0);
  FindObjectOfType<ScoreManager>()->AddTokens(price - 1, false);
  s->Skin3();
  EXPECT_TRUE(message()->isPlaying());
  EXPECT_TRUE(Locked(2));
  EXPECT_EQ(SaveSystem::Tokens(), price - 1);
  EXPECT_EQ(SaveSystem::SelectedSkin(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("Skin3Unlocked"));

  FindObjectOfType<ScoreManager>()->AddTokens(1, false);
  s->Skin3();
  EXPECT_FALSE(Locked(2));
  EXPECT_TRUE(SaveSystem::IsSkinUnlocked(2));
  EXPECT_EQ(SaveSystem::Tokens(), 0);
  EXPECT_EQ(SaveSystem::SelectedSkin(), 2);
  EXPECT_EQ(s->CurrentSkin(), s->skins[2].Shared());

  // Owned skins are worn for nothing, back and forth.
  s->Skin1();
  s->Skin3();
  EXPECT_EQ(SaveSystem::SelectedSkin(), 2);
  EXPECT_EQ(SaveSystem::Tokens(), 0);
}

// A purchase is one save (one transaction in the file): unlock, balance and selection together,
// so a game stopped at any moment never keeps a skin unpaid or takes tokens for nothing.
TEST_F(SkinShopTest, APurchaseIsStoredInOneSave) {
  Load();
  SkinManager* s = shop();
  const int price = s->requiredTokensToUnlock[1];
  FindObjectOfType<ScoreManager>()->AddTokens(price + 2, false);
  const auto before = store.saveCount();
  s->Skin2();
  EXPECT_EQ(store.saveCount(), before + 1);
  EXPECT_TRUE(SaveSystem::IsSkinUnlocked(1));
  EXPECT_EQ(SaveSystem::Tokens(), 2);
  EXPECT_EQ(SaveSystem::SelectedSkin(), 1);
  EXPECT_EQ(FindObjectOfType<ScoreManager>()->tokenText->text, "2");
}

TEST_F(SkinShopTest, ALockedSkinWithoutAPriceIsFree) {
  Load();
  shop()->requiredTokensToUnlock[4] = 0;
  shop()->Skin5();
  EXPECT_TRUE(SaveSystem::IsSkinUnlocked(4));
  EXPECT_EQ(SaveSystem::SelectedSkin(), 4);
  EXPECT_FALSE(message()->isPlaying());
}

TEST_F(SkinShopTest, AStoredSelectionOutsideTheListIsClampedWhenRead) {
  Load();
  SkinManager* s = shop();
  struct Case {
    int stored;
    std::size_t shown;
  };
  for (const Case c : {Case{7, 4}, Case{-1, 0}, Case{3, 3}}) {
    SaveSystem::SetSelectedSkin(c.stored);
    EXPECT_EQ(s->CurrentSkin(), s->skins[c.shown].Shared()) << c.stored;
    EXPECT_EQ(s->CurrentExplosionColor(), s->explosionParticleColors[c.shown]) << c.stored;
    EXPECT_EQ(SaveSystem::SelectedSkin(), c.stored);  // the stored value stays
  }
}

// The first area dresses pieces in the player's skin.
TEST_F(SkinShopTest, TheChosenSkinDressesThePiecesOfTheRun) {
  Load();
  SkinManager* s = shop();
  FindObjectOfType<ScoreManager>()->AddTokens(1000, false);
  s->Skin4();
  FindObjectOfType<GameManager>()->StartButton();
  engine.Frame(1.0 / 60);
  MainCircle* centre = FindObjectOfType<MainCircle>();
  ASSERT_TRUE(centre->tempSlice);
  auto* slice = centre->tempSlice->child(0)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(slice->sprite.Shared(), s->skins[3].Shared());
  EXPECT_EQ(Slice::explosionColor, s->explosionParticleColors[3]);
}

// The shop as it sounds: each outcome of a tap on a skin button has its own effect.
class SkinShopSoundTest : public SkinShopTest {
 protected:
  AudioSystem* audio = nullptr;  // owned by the engine

  void SetUp() override {
    SkinShopTest::SetUp();
    AudioOptions options;
    options.offline = true;
    audio = &InstallAudio(engine, options);
  }
  // The names of the sounds started since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> names;
    for (const SoundLogEntry& e : TakeSoundLog(engine))
      if (e.name.rfind("sfx_", 0) == 0) names.push_back(e.name);
    return names;
  }
};

TEST_F(SkinShopSoundTest, OwnedRefusedBoughtAndFreeSkinsEachSoundTheirEffect) {
  Load();
  SkinManager* s = shop();
  ScoreManager* sm = FindObjectOfType<ScoreManager>();
  s->requiredTokensToUnlock[4] = 0;
  Heard();
  using Names = std::vector<std::string>;
  s->Skin1();  // owned
  EXPECT_EQ(Heard(), Names{"sfx_skin_select"});
  s->Skin2();  // locked, no tokens
  EXPECT_EQ(Heard(), Names{"sfx_not_enough"});
  sm->AddTokens(s->requiredTokensToUnlock[1], false);
  s->Skin2();  // bought: the unlock sound only
  EXPECT_EQ(Heard(), Names{"sfx_unlock"});
  engine.Frame(0.1);  // past the repeat limit of the unlock sound
  Heard();
  s->Skin5();  // locked but free
  EXPECT_EQ(Heard(), Names{"sfx_unlock"});
}

}  // namespace
}  // namespace orv
