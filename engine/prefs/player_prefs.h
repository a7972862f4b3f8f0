// PlayerPrefs: the process-wide preference store the game talks to.
//
// Every call forwards to the current PrefStore. The application sets its file-backed store at
// start-up with SetStore; until then (and in tests and tools that set none) an internal in-memory
// store is used, so nothing here needs a file. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace orv {

class PlayerPrefs {
 public:
  // The store is not owned and must outlive its use here; nullptr returns to the in-memory store.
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
