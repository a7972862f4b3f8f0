/*
 * Forwards the static preference calls to the store of the current engine, or to a standalone set
 * when there is none. The engine is looked up on every call, so the same key can give a different
 * value once another engine becomes current.
 */
#include "engine/prefs/player_prefs.h"

#include "engine/core/engine.h"

namespace orv {
namespace {

// The prefs of the engine at hand; the standalone ones while no engine is alive.
EnginePrefs& AtHand() {
  if (Engine* engine = Engine::Current()) return PlayerPrefs::Of(*engine);
  static EnginePrefs standalone;
  return standalone;
}

}  // namespace

EnginePrefs& PlayerPrefs::Of(Engine& engine) { return engine.services().GetOrAdd<EnginePrefs>(); }

void PlayerPrefs::SetStore(PrefStore* store) { AtHand().SetStore(store); }

// Don't hold on to this reference: after SetStore or a change of engine it still names the earlier
// store.
PrefStore& PlayerPrefs::Store() { return AtHand().Store(); }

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
