// PrefStore: durable integer and string values by key, kept in one SQLite file.
//
// Reads and writes work on an in-memory map (no I/O). Save() hands every change made since the
// previous save to a writer thread, which commits them in one transaction with synchronous=FULL:
// a save never stalls a frame, and what one Save() covers reaches the file whole or not at all.
// Flush() waits for the writer; Close() and the destructor flush what was saved.
//
// What may be done to the file at the path:
// - Only a regular file is ever opened; directories, devices, pipes and sockets are refused.
// - One game per store: the file is locked (flock) while open, and a second store on the same
//   file is refused (InUse) rather than letting two games overwrite each other's progress.
// - A store that another program keeps locked is waited for briefly; if it stays locked the store
//   runs on in memory, loads the file once it is free and saves then. It is never moved aside.
//   Once loaded, a key only one side holds keeps that side's value; for a key both hold, the
//   late-load merge the owner set decides (it knows what the keys mean), else the file's value
//   wins. What the merge keeps is saved at once.
// - An unreadable, damaged or foreign file is moved aside to "<file>.corrupt" only when it is
//   recognisably this game's store, or when it sits at the game's own default location; anything
//   else is refused and left untouched.
// Every outcome other than a plain open is one "prefs: " warning. Nothing here throws. A store
// that was never opened is a plain in-memory store. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_file.h"

namespace orv {

namespace prefs {
class PrefWriter;
}

class PrefStore {
 public:
  struct Entry {
    std::string key;
    bool isString = false;
    int intValue = 0;         // meaningful when !isString
    std::string stringValue;  // meaningful when isString
  };

  // Whether the path is the game's own default location (where anything unusable is ours to
  // move aside) or one the user chose (where only a recognisable store may be moved).
  enum class Location { Chosen, Default };

  enum class Status {
    Closed,      // never opened: memory only
    Saving,      // saves reach the file
    Waiting,     // the file is locked by another program: saves reach it once it is free
    MemoryOnly,  // read-only, uncreatable, or unusable and not movable: nothing is saved
    Refused,     // not a store, or in use by another game: left untouched, nothing is saved
  };

  // For a store loaded late: given the entry in the file and the one set meanwhile (same key),
  // returns the entry to keep.
  using LateLoadMerge = std::function<Entry(const Entry& stored, const Entry& meanwhile)>;

  PrefStore();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens or creates `file`, dropping whatever this store held before (unsaved changes included).
  // Returns true when saves will reach the file (Saving or Waiting).
  bool Open(const std::string& file, Location location = Location::Chosen);
  // Flushes what was saved, then closes; the store becomes an empty in-memory store.
  void Close();
  bool Persistent() const { return writer_ != nullptr; }
  Status status() const { return status_; }
  // For Refused: one line that says what is at the path and why it was left alone.
  const std::string& refusal() const { return refusal_; }
  const std::string& File() const { return file_; }

  // A missing key, or a key holding the other kind, reads as the default.
  int GetInt(std::string_view key, int def = 0);
  std::string GetString(std::string_view key, std::string_view def = "");
  bool HasKey(std::string_view key);

  // Setting a key of the other kind replaces it with the new kind.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Hands every change since the last save to the writer as one transaction; returns at once.
  void Save();
  // Waits until every saved change is in the file, at most `seconds`; true when it is (or when
  // there is no file).
  bool Flush(double seconds = 10.0);

  // Why saves are not reaching the file now ("locked by another program", "database or disk is
  // full", "changes are not saved in this run"), or "" while they are. Returns at once.
  std::string FailureReason();

  // Every entry, sorted by key.
  std::vector<Entry> All();

  // Late loads taken in since the store was created: a store locked at open counts one once its
  // file is loaded. Reading it takes a waiting one in, so whatever shows stored values can poll
  // it once a frame and refresh when it changes.
  std::uint64_t lateLoads();

  // Saves that had something to hand over since the store was created (one per transaction).
  std::uint64_t saveCount() const { return saveCount_; }

  // Kept across Open and Close; none: the file's value wins.
  void SetLateLoadMerge(LateLoadMerge merge) { lateLoadMerge_ = std::move(merge); }

  double closeWaitSeconds = 10.0;  // how long Close() waits for a file another program locks

 private:
  using Value = prefs::Value;

  bool Refuse(std::string line);
  void MarkDirty(std::string_view key);
  void Poll();  // adopts rows loaded late (only while Waiting)
  void AdoptLateRows(prefs::ValueMap rows);
  void LogMessages();

  std::unique_ptr<prefs::PrefWriter> writer_;
  prefs::InstanceLock lock_;  // released after the writer has closed the connection
  Status status_ = Status::Closed;
  std::string file_;
  std::string refusal_;
  prefs::ValueMap values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last save
  bool clearPending_ = false;                 // DeleteAll since the last save
  bool clearedSinceOpen_ = false;
  std::uint64_t saveCount_ = 0;
  std::uint64_t lateLoads_ = 0;
  LateLoadMerge lateLoadMerge_;
};

}  // namespace orv
