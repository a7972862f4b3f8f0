// PlayerPrefs: the preference store the game talks to.
//
// Each engine has its own prefs (a service of the engine, made on first use): the store it was
// given with SetStore, or until then (and in tests and tools that set none) an in-memory store of
// its own, so nothing here needs a file. The static calls reach the prefs of the engine at hand
// (Engine::Current()); without any engine alive they use one standalone set. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace orv {

class Engine;

// The prefs of one engine.
class EnginePrefs {
 public:
  // The store is not owned and must outlive its use here; nullptr returns to the in-memory store.
  void SetStore(PrefStore* store) { store_ = store; }
  PrefStore& Store() { return store_ ? *store_ : memory_; }

 private:
  PrefStore* store_ = nullptr;
  PrefStore memory_;
};

class PlayerPrefs {
 public:
  // The prefs of `engine`, made on first use.
  static EnginePrefs& Of(Engine& engine);

  // On the prefs of the engine at hand (see EnginePrefs::SetStore).
  static void SetStore(PrefStore* store);
  static PrefStore& Store();

  static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Hands the changes to the store's writer; returns at once.
  static void Save();
  // Waits up to `seconds` until every saved change is in the file; true when it is.
  static bool Flush(double seconds = 10.0);
};

}  // namespace orv
