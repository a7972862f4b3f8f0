#include "engine/prefs/player_prefs.h"

namespace orv {
namespace {

PrefStore* current = nullptr;

PrefStore& MemoryStore() {
  static PrefStore store;
  return store;
}

}  // namespace

void PlayerPrefs::SetStore(PrefStore* store) { current = store; }

PrefStore& PlayerPrefs::Store() { return current ? *current : MemoryStore(); }

int PlayerPrefs::GetInt(std::string_view key, int def) { return Store().GetInt(key, def); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  return Store().GetString(key, def);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Save(); }
bool PlayerPrefs::Flush(double seconds) { return Store().Flush(seconds); }

}  // namespace orv
