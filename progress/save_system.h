// SaveSystem: the one gateway between the game and the preference store.
//
// Fixes the keys, value kinds, defaults and encodings of everything that survives a restart:
// token balance, selected skin, sound switch, selected area, unlocked areas and skins, and the
// best score per area. It keeps nothing in memory: every getter reads the store, every setter and
// unlock writes and saves at once, and getters never write. Main thread only.
//
// It also says how a store that was locked at start and loaded late (PrefStore) is merged with
// what was played meanwhile on defaults, since only it knows what the keys mean.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace orv {

class SaveSystem {
 public:
  static constexpr std::string_view TokenKey = "Token";  // integer, default 0
  static constexpr std::string_view SkinKey = "Skin";    // integer skin index, 0-based
  static constexpr std::string_view AudioKey = "Audio";  // integer, 0 on, other off
  static constexpr std::string_view AreaKey = "Area";    // string area id, default ""
  static constexpr std::string_view LegacyHighScoreKey = "HighScore";    // best of "classic"
  static constexpr std::string_view VibrationKey = "Vibration";          // integer, 0 off, other on
  static constexpr std::string_view MusicVolumeKey = "MusicVolume";      // integer percent
  static constexpr std::string_view EffectsVolumeKey = "EffectsVolume";  // integer percent
  static constexpr int FullVolume = 100;  // the volumes' default and top

  SaveSystem() = delete;

  static int Tokens();
  // A negative balance is stored as 0.
  static void SetTokens(int value);

  // Stored unchanged; readers clamp it to the skins they have.
  static int SelectedSkin();
  static void SetSelectedSkin(int index);
  // Skin 0 is always unlocked. Skin i lives under "Skin<i+1>Unlocked" (1 means unlocked).
  static bool IsSkinUnlocked(int index);
  static void UnlockSkin(int index);
  // A purchase in one save: unlocks skin `index`, lowers the balance by `price` (never below 0;
  // a negative price costs nothing) and selects it.
  static void BuySkin(int index, int price);

  static bool SoundOn();
  static void SetSoundOn(bool on);

  // Haptic pulses on clears and refused taps; on when absent.
  static bool VibrationOn();
  static void SetVibrationOn(bool on);

  // The music and effects volumes in percent, FullVolume when absent; a stored value outside
  // 0..FullVolume reads clamped, and a write is clamped before it is stored.
  static int MusicVolume();
  static void SetMusicVolume(int percent);
  static int EffectsVolume();
  static void SetEffectsVolume(int percent);

  // Whether the player has been through a hint of the first runs, by the hint's name. The tap
  // hint ("tap") keeps the key it always had, "HintDone"; any other lives under "HintDone_<name>".
  static bool HintDone(std::string_view hint);
  static void SetHintDone(std::string_view hint);

  static std::string SelectedArea();
  static void SetSelectedArea(std::string_view areaId);
  // Area `id` lives under "AreaUnlocked_<id>" (1 means unlocked).
  static bool IsAreaUnlocked(std::string_view areaId);
  static void UnlockArea(std::string_view areaId);

  // Best score filed under the area's id, 0 when none.
  static int GetHighScore(std::string_view areaId);
  // Files `score` when it beats the stored best; returns whether it did.
  static bool SubmitScore(std::string_view areaId, int score);

  // What a key of the game holds, for tools that write the store directly (the console's
  // set-pref): its kind and, for an integer, the values the game itself can store under it (a
  // balance and a best score are never below 0, a volume is a percent). Keys the game does not
  // know have none.
  struct KeyRule {
    bool isString = false;
    int min = INT_MIN;
    int max = INT_MAX;
  };
  static std::optional<KeyRule> RuleOf(std::string_view key);

  // The late-load merge for a key both the file and the play meanwhile hold. The meanwhile
  // balance was earned from 0, so it is added to the stored one; a best score keeps the higher
  // value; an unlocked skin or area stays unlocked, as does a hint seen. The choices (selected skin
  // and area, the sound switch) and unknown keys keep the stored value, as does a value of the
  // wrong kind.
  static PrefStore::Entry MergeLateLoad(const PrefStore::Entry& stored,
                                        const PrefStore::Entry& meanwhile);

 private:
  // "HighScore" for an empty id or exactly "classic" (where older saves keep their best),
  // otherwise "HighScore_<id>".
  static std::string HighScoreKey(std::string_view areaId);
  static std::string SkinUnlockedKey(int index);
  static std::string AreaUnlockedKey(std::string_view areaId);
  static std::string HintKey(std::string_view hint);
};

}  // namespace orv
