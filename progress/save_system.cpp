/*
 * Turns the game's questions about saved progress into reads and writes of PlayerPrefs under fixed
 * keys. Integer setters go through SaveInt, which writes and then saves, while BuySkin sets three
 * values before a single save. The key builders at the end serve both getters and setters. The
 * predicates at the top recognise the same spellings for MergeLateLoad and RuleOf, so a key's
 * spelling must change in its builder and its predicate together.
 */
#include "progress/save_system.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/prefs/player_prefs.h"

namespace orv {
namespace {

constexpr std::string_view ClassicAreaId = "classic";
// The unlock keys' spellings, for writing them and for knowing them in a merge:
// "AreaUnlocked_<id>" and "Skin<n>Unlocked".
constexpr std::string_view AreaUnlockedHead = "AreaUnlocked_";
constexpr std::string_view SkinUnlockedTail = "Unlocked";
// "HintDone" for the tap hint (its key from before hints had names), "HintDone_<name>" else.
constexpr std::string_view HintHead = "HintDone";
constexpr std::string_view TapHint = "tap";

void SaveInt(std::string_view key, int value) {
  PlayerPrefs::SetInt(key, value);
  PlayerPrefs::Save();
}

bool IsUnlockKey(std::string_view key) {
  if (key.starts_with(AreaUnlockedHead)) return true;
  constexpr std::string_view Head = SaveSystem::SkinKey, Tail = SkinUnlockedTail;
  // The strict length test demands at least one character between head and tail. "Skin3Unlocked"
  // has 13 characters against 12 for the two parts and passes, while "SkinUnlocked" is turned away
  // here; all_of on its empty middle would have returned true.
  if (key.size() <= Head.size() + Tail.size() || !key.starts_with(Head) || !key.ends_with(Tail))
    return false;
  const std::string_view digits = key.substr(Head.size(), key.size() - Head.size() - Tail.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHintKey(std::string_view key) { return key.starts_with(HintHead); }

int ClampVolume(int percent) { return std::clamp(percent, 0, SaveSystem::FullVolume); }

bool IsHighScoreKey(std::string_view key) {
  // The underscore belongs to the prefix, so "HighScore_x" counts as a best score and "HighScorex"
  // does not.
  return key == SaveSystem::LegacyHighScoreKey ||
         key.starts_with(std::string(SaveSystem::LegacyHighScoreKey) + "_");
}

}  // namespace

int SaveSystem::Tokens() { return PlayerPrefs::GetInt(TokenKey, 0); }
void SaveSystem::SetTokens(int value) { SaveInt(TokenKey, value < 0 ? 0 : value); }

int SaveSystem::SelectedSkin() { return PlayerPrefs::GetInt(SkinKey, 0); }
void SaveSystem::SetSelectedSkin(int index) { SaveInt(SkinKey, index); }

bool SaveSystem::IsSkinUnlocked(int index) {
  return index == 0 || PlayerPrefs::GetInt(SkinUnlockedKey(index), 0) == 1;
}

void SaveSystem::UnlockSkin(int index) { SaveInt(SkinUnlockedKey(index), 1); }

void SaveSystem::BuySkin(int index, int price) {
  // Affordability is the caller's check: a price of 80 against 50 tokens gives -30, stored below
  // as 0. The subtraction is 64-bit because Tokens() returns the stored value unclamped, and a
  // very low one minus a price could overflow an int.
  const long long balance = static_cast<long long>(Tokens()) - std::max(0, price);
  // Set directly rather than through UnlockSkin, SetTokens and SetSelectedSkin, since each of
  // those saves on its own and a stop between them could leave part of a purchase stored.
  PlayerPrefs::SetInt(SkinUnlockedKey(index), 1);
  PlayerPrefs::SetInt(TokenKey, static_cast<int>(std::max(0LL, balance)));
  PlayerPrefs::SetInt(SkinKey, index);
  PlayerPrefs::Save();
}

// Stored inverted so that an absent key means sound on.
bool SaveSystem::SoundOn() { return PlayerPrefs::GetInt(AudioKey, 0) == 0; }
void SaveSystem::SetSoundOn(bool on) { SaveInt(AudioKey, on ? 0 : 1); }

bool SaveSystem::VibrationOn() { return PlayerPrefs::GetInt(VibrationKey, 1) != 0; }
void SaveSystem::SetVibrationOn(bool on) { SaveInt(VibrationKey, on ? 1 : 0); }

int SaveSystem::MusicVolume() {
  return ClampVolume(PlayerPrefs::GetInt(MusicVolumeKey, FullVolume));
}
void SaveSystem::SetMusicVolume(int percent) { SaveInt(MusicVolumeKey, ClampVolume(percent)); }

int SaveSystem::EffectsVolume() {
  return ClampVolume(PlayerPrefs::GetInt(EffectsVolumeKey, FullVolume));
}
void SaveSystem::SetEffectsVolume(int percent) { SaveInt(EffectsVolumeKey, ClampVolume(percent)); }

// Asked every frame by the tips: the key is spelt on the stack when it fits, not on the heap.
bool SaveSystem::HintDone(std::string_view hint) {
  if (hint == TapHint) return PlayerPrefs::GetInt(HintHead, 0) != 0;
  std::array<char, 64> key;
  // With 8 characters of head and the underscore, a name of up to 55 characters fits the
  // 64-character buffer; a longer one takes the heap route through HintKey.
  if (HintHead.size() + 1 + hint.size() > key.size())
    return PlayerPrefs::GetInt(HintKey(hint), 0) != 0;
  // This must spell the key exactly as HintKey does, because SetHintDone writes under HintKey's
  // result. No terminator is added: the view below carries the length.
  char* end = std::copy(HintHead.begin(), HintHead.end(), key.data());
  *end++ = '_';
  end = std::copy(hint.begin(), hint.end(), end);
  return PlayerPrefs::GetInt(
             std::string_view(key.data(), static_cast<std::size_t>(end - key.data())), 0) != 0;
}
void SaveSystem::SetHintDone(std::string_view hint) { SaveInt(HintKey(hint), 1); }

std::string SaveSystem::SelectedArea() { return PlayerPrefs::GetString(AreaKey, ""); }

void SaveSystem::SetSelectedArea(std::string_view areaId) {
  PlayerPrefs::SetString(AreaKey, areaId);
  PlayerPrefs::Save();
}

bool SaveSystem::IsAreaUnlocked(std::string_view areaId) {
  // Only the value 1 means unlocked, unlike the hints and switches, where the test is against 0.
  return PlayerPrefs::GetInt(AreaUnlockedKey(areaId), 0) == 1;
}

void SaveSystem::UnlockArea(std::string_view areaId) { SaveInt(AreaUnlockedKey(areaId), 1); }

int SaveSystem::GetHighScore(std::string_view areaId) {
  return PlayerPrefs::GetInt(HighScoreKey(areaId), 0);
}

bool SaveSystem::SubmitScore(std::string_view areaId, int score) {
  // Equalling the best is not beating it, and a missing best reads as 0, so a first score of 0
  // returns false and writes nothing.
  if (score <= GetHighScore(areaId)) return false;
  SaveInt(HighScoreKey(areaId), score);
  return true;
}

// Both entries are taken to be for the same key; only the stored one's key is examined. The result
// begins as a copy of the stored entry, so its key and kind come from there and a branch changes
// at most the integer.
PrefStore::Entry SaveSystem::MergeLateLoad(const PrefStore::Entry& stored,
                                           const PrefStore::Entry& meanwhile) {
  if (stored.isString || meanwhile.isString) return stored;
  PrefStore::Entry kept = stored;
  if (stored.key == TokenKey) {
    // A stored 120 and a meanwhile 30 give 150. The sum is made in 64 bits, so two balances of
    // 2,000,000,000 reach the clamp as 4,000,000,000 and end at INT_MAX instead of overflowing.
    const long long sum = static_cast<long long>(stored.intValue) + meanwhile.intValue;
    kept.intValue = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
  } else if (IsHighScoreKey(stored.key)) {
    kept.intValue = std::max(stored.intValue, meanwhile.intValue);
  } else if (IsUnlockKey(stored.key) && meanwhile.intValue == 1) {
    // A meanwhile value other than 1 never gets here and leaves the stored one alone, so a merge
    // can unlock something but not lock it again.
    kept.intValue = 1;
  } else if (IsHintKey(stored.key) && meanwhile.intValue != 0) {
    // Any nonzero value counts as seen, as in HintDone, and is written back as 1.
    kept.intValue = 1;
  }
  return kept;
}

std::optional<SaveSystem::KeyRule> SaveSystem::RuleOf(std::string_view key) {
  if (key == AreaKey) return KeyRule{true};
  if (key == TokenKey || IsHighScoreKey(key)) return KeyRule{false, 0, INT_MAX};
  if (key == MusicVolumeKey || key == EffectsVolumeKey) return KeyRule{false, 0, FullVolume};
  // The default rule is an integer of full range: SetSelectedSkin stores any index unchanged, and
  // the getters of the other keys give an answer for whatever integer they find.
  if (key == SkinKey || key == AudioKey || key == VibrationKey || IsUnlockKey(key) ||
      IsHintKey(key))
    return KeyRule{};
  return std::nullopt;
}

// GetHighScore and SubmitScore both come through here, so they agree on the key: "" and "classic"
// give "HighScore", and an area "ice" gives "HighScore_ice".
std::string SaveSystem::HighScoreKey(std::string_view areaId) {
  if (areaId.empty() || areaId == ClassicAreaId) return std::string(LegacyHighScoreKey);
  return std::string(LegacyHighScoreKey) + "_" + std::string(areaId);
}

// The stored numbering is 1-based; widened so that the largest index still gets its own key.
std::string SaveSystem::SkinUnlockedKey(int index) {
  // Index 0 gives "Skin1Unlocked"; INT_MAX gives 2147483648 in the key, where adding 1 to an int
  // would overflow.
  return std::string(SkinKey) + std::to_string(static_cast<long long>(index) + 1) +
         std::string(SkinUnlockedTail);
}

std::string SaveSystem::AreaUnlockedKey(std::string_view areaId) {
  return std::string(AreaUnlockedHead) + std::string(areaId);
}

// HintDone builds the same spelling by hand for short names, so a change here must be made there
// too.
std::string SaveSystem::HintKey(std::string_view hint) {
  if (hint == TapHint) return std::string(HintHead);
  return std::string(HintHead) + "_" + std::string(hint);
}

}  // namespace orv
