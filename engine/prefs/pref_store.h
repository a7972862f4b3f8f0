// PrefStore: durable integer and string values by key, kept in one SQLite file.
//
// Reads and writes work on an in-memory map (no I/O); Save() commits every change made since the
// previous save in one transaction with synchronous=FULL, so a save survives a crash or power loss.
// An unreadable, foreign or corrupt file is moved aside with one "prefs: " warning and the store
// starts empty; when no file can be written the store keeps working in memory. Nothing here throws.
// A store that was never opened is a plain in-memory store. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace orv {

class PrefStore {
 public:
  struct Entry {
    std::string key;
    bool isString = false;
    int intValue = 0;         // meaningful when !isString
    std::string stringValue;  // meaningful when isString
  };

  PrefStore() = default;
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens or creates `file`, dropping whatever this store held before (unsaved changes included).
  // Returns true when saves will reach the file; false when the store works in memory only.
  bool Open(const std::string& file);
  // Closes the file without saving; the store becomes an empty in-memory store.
  void Close();
  bool Persistent() const { return db_ != nullptr; }
  const std::string& File() const { return file_; }

  // A missing key, or a key holding the other kind, reads as the default.
  int GetInt(std::string_view key, int def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;

  // Setting a key of the other kind replaces it with the new kind.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last save in one durable transaction. A failed save warns and
  // keeps the changes pending, so the next save retries them.
  void Save();

  // Every entry, sorted by key.
  std::vector<Entry> All() const;

 private:
  struct Value {
    bool isString = false;
    int intValue = 0;
    std::string stringValue;
  };
  using Map = std::map<std::string, Value, std::less<>>;

  void MarkDirty(std::string_view key);
  bool WritePending(std::string& error);

  sqlite3* db_ = nullptr;
  std::string file_;
  Map values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last save
  bool clearPending_ = false;                 // DeleteAll since the last save
  bool saveFailing_ = false;                  // warn once per run of failed saves
};

}  // namespace orv
