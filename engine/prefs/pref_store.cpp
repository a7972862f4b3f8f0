#include "engine/prefs/pref_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/prefs/pref_writer.h"

namespace orv {
namespace {

using namespace prefs;

// "ignored 2 malformed entries": rows of an unknown kind, or a value that does not fit its kind.
std::string MalformedNote(int malformedRows) {
  return "ignored " + std::to_string(malformedRows) + " malformed entr" +
         (malformedRows == 1 ? "y" : "ies");
}

// Removes a file this store created and could not make a store of, with any journal SQLite left.
void RemoveNewFile(const std::string& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(file + suffix, ec);
}

}  // namespace

// Defined here because the header only forward-declares PrefWriter, and destroying the unique_ptr
// needs the complete type.
PrefStore::PrefStore() = default;
PrefStore::~PrefStore() { Close(); }

bool PrefStore::Refuse(std::string line) {
  refusal_ = std::move(line);
  status_ = Status::Refused;
  values_.clear();
  lock_.Release();
  Log::Warning("prefs: " + refusal_);
  return false;
}

bool PrefStore::Open(const std::string& file, Location location) {
  Close();
  file_ = file;
  const PathInfo info = InspectPath(file);
  if (info.kind == PathKind::NotAFile)
    return Refuse(file + " is " + info.what + ", not a preference store; left untouched");

  std::string error;
  switch (lock_.Acquire(file, info.kind == PathKind::Missing, error)) {
    case InstanceLock::Result::Locked:
      break;
    case InstanceLock::Result::InUse:
      return Refuse(file + " is in use by another running game; close that game first");
    case InstanceLock::Result::CannotOpen:
      status_ = Status::MemoryOnly;
      Log::Warning("prefs: cannot " +
                   std::string(info.kind == PathKind::Missing ? "create " : "open ") + file + " (" +
                   error + "); changes will not be saved");
      return false;
  }

  sqlite3* db = nullptr;
  OpenResult first = OpenStore(file, info.kind != PathKind::RegularFile, &db, values_);
  switch (first.status) {
    case OpenStatus::Ok:
      if (first.malformedRows > 0)
        Log::Warning("prefs: " + file + ": " + MalformedNote(first.malformedRows));
      writer_ = std::make_unique<PrefWriter>(db, file, true);
      status_ = Status::Saving;
      return true;
    case OpenStatus::Locked:
      Log::Warning("prefs: " + file +
                   " is locked by another program; playing on, the saved progress is loaded and "
                   "saving resumes once it is free");
      writer_ = std::make_unique<PrefWriter>(db, file, false);
      status_ = Status::Waiting;
      return true;
    case OpenStatus::ReadOnly:
      status_ = Status::MemoryOnly;
      lock_.Release();
      Log::Warning("prefs: " + file + " is read-only; changes will not be saved" +
                   (first.malformedRows > 0 ? "; " + MalformedNote(first.malformedRows) : ""));
      return false;
    case OpenStatus::CannotCreate:
      // A new store that cannot be made (a full disk): the file this open created goes again.
      status_ = Status::MemoryOnly;
      if (info.kind == PathKind::Missing) RemoveNewFile(file);
      lock_.Release();
      Log::Warning("prefs: cannot create " + file + " (" + first.reason +
                   "); changes will not be saved");
      return false;
    case OpenStatus::Unusable:
      break;
  }

  // Unusable. Only our own store, or whatever sits at our own default location, is ours to move.
  if (location == Location::Chosen && !LooksLikeOurStore(file)) {
    return Refuse(file + " is not a preference store of this game (" + first.reason +
                  "); left untouched");
  }
  std::string moved, moveError;
  if (!MoveAside(file, moved, moveError)) {
    status_ = Status::MemoryOnly;
    lock_.Release();
    Log::Warning("prefs: " + file + " is unusable (" + first.reason +
                 ") and could not be moved aside (" + moveError +
                 "); starting with defaults, changes will not be saved");
    return false;
  }
  const std::string head =
      "prefs: " + file + " is unusable (" + first.reason + "); moved it to " + moved;
  if (lock_.Acquire(file, true, error) != InstanceLock::Result::Locked) {
    status_ = Status::MemoryOnly;
    Log::Warning(head + " but could not create a new file; changes will not be saved");
    return false;
  }
  OpenResult fresh = OpenStore(file, true, &db, values_);
  if (fresh.status != OpenStatus::Ok) {
    if (fresh.status == OpenStatus::Locked) sqlite3_close(db);
    RemoveNewFile(file);  // the damaged one is kept aside; no empty file is left in its place
    values_.clear();
    status_ = Status::MemoryOnly;
    lock_.Release();
    Log::Warning(head + " but could not create a new file (" + fresh.reason +
                 "); starting with defaults, changes will not be saved");
    return false;
  }
  writer_ = std::make_unique<PrefWriter>(db, file, true);
  status_ = Status::Saving;
  Log::Warning(head + " and started with defaults");
  return true;
}

void PrefStore::Close() {
  if (writer_) {
    // A file known to refuse saves is still given the wait: a lock may be let go meanwhile.
    const bool done = Flush(closeWaitSeconds);
    LogMessages();
    if (!done) {
      std::string reason = FailureReason();
      if (reason.empty()) {
        char waited[48];
        std::snprintf(waited, sizeof waited, "still writing after %g s", closeWaitSeconds);
        reason = waited;
      }
      Log::Warning("prefs: could not finish saving to " + file_ + " before closing (" + reason +
                   "); the last changes were not saved");
    }
    writer_->shutdownSeconds = 0;
    writer_.reset();
  }
  lock_.Release();
  status_ = Status::Closed;
  file_.clear();
  refusal_.clear();
  values_.clear();
  dirty_.clear();
  clearPending_ = false;
  clearedSinceOpen_ = false;
}

void PrefStore::Poll() {
  if (status_ != Status::Waiting || !writer_) return;
  if (auto rows = writer_->TakeLoaded()) {
    // A DeleteAll meanwhile keeps the store empty.
    if (!clearedSinceOpen_) AdoptLateRows(std::move(*rows));
    status_ = Status::Saving;
    ++lateLoads_;
    LogMessages();
  }
}

std::uint64_t PrefStore::lateLoads() {
  Poll();
  return lateLoads_;
}

void PrefStore::AdoptLateRows(ValueMap rows) {
  // The writer has dropped the keys the file holds from its pending saves: each of them gets
  // the file's value or, where the merge keeps something else, that value in one save of its own.
  // Keys the file lacks keep what was set meanwhile, pending as before.
  Batch kept;
  for (auto& [key, stored] : rows) {
    dirty_.erase(key);
    auto mine = values_.find(key);
    if (mine == values_.end() || !lateLoadMerge_) {
      values_.insert_or_assign(key, std::move(stored));
      continue;
    }
    auto entry = [&name = key](const Value& v) {  // clang captures no structured binding
      return Entry{name, v.isString, v.isString ? 0 : v.intValue, v.stringValue};
    };
    const Entry merged = lateLoadMerge_(entry(stored), entry(mine->second));
    Value value{merged.isString, merged.intValue, merged.stringValue};
    if (value != stored) kept.changes.emplace(key, value);
    mine->second = std::move(value);
  }
  if (kept.Empty()) return;
  ++saveCount_;
  writer_->Submit(std::move(kept));
}

// The writer thread only queues its messages; they reach the log here, on the caller's thread.
void PrefStore::LogMessages() {
  if (!writer_) return;
  for (const std::string& line : writer_->TakeMessages()) Log::Warning(line);
}

int PrefStore::GetInt(std::string_view key, int def) {
  Poll();
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isString ? it->second.intValue : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) {
  Poll();
  auto it = values_.find(key);
  return it != values_.end() && it->second.isString ? it->second.stringValue : std::string(def);
}

bool PrefStore::HasKey(std::string_view key) {
  Poll();
  return values_.find(key) != values_.end();
}

// An equal value of the same kind leaves the key clean, so a Save after it has nothing to write
// for it.
void PrefStore::SetInt(std::string_view key, int value) {
  Poll();
  auto it = values_.find(key);
  if (it != values_.end() && !it->second.isString && it->second.intValue == value) return;
  values_.insert_or_assign(std::string(key), Value{.isString = false, .intValue = value});
  MarkDirty(key);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  Poll();
  auto it = values_.find(key);
  if (it != values_.end() && it->second.isString && it->second.stringValue == value) return;
  values_.insert_or_assign(std::string(key),
                           Value{.isString = true, .stringValue = std::string(value)});
  MarkDirty(key);
}

void PrefStore::DeleteKey(std::string_view key) {
  Poll();
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  // Marked even when absent from memory: the file may hold a malformed row under this key.
  MarkDirty(key);
}

// Earlier dirty keys are covered by the clear. Setting a, calling DeleteAll, setting b and saving
// gives a batch with clear set and only b in it.
void PrefStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearPending_ = true;
  // Unlike clearPending_, this survives Save, so rows loaded late are still discarded after the
  // clear has been handed over.
  clearedSinceOpen_ = true;
}

void PrefStore::MarkDirty(std::string_view key) {
  // The lookup takes the string_view directly, so no string is built for a key already marked.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::Save() {
  Poll();
  if (!clearPending_ && dirty_.empty()) return;
  ++saveCount_;
  if (writer_) {
    Batch batch;
    batch.clear = clearPending_;
    for (const std::string& key : dirty_) {
      auto it = values_.find(key);
      // Takes the value as it is now, so several sets of one key become one change; a key no
      // longer in the map becomes a delete.
      batch.changes.emplace(key,
                            it != values_.end() ? std::optional<Value>(it->second) : std::nullopt);
    }
    writer_->Submit(std::move(batch));
    LogMessages();
  }
  // Cleared without waiting for the write: after a failure the writer keeps the batch pending and
  // retries it.
  dirty_.clear();
  clearPending_ = false;
}

bool PrefStore::Flush(double seconds) {
  if (!writer_) return true;
  // A late load stops the writer until its rows are taken here, so the wait takes them.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool done = false;
  // Rows arriving late end the writer's wait early with false while the status is still Waiting.
  // The next pass takes them in Poll, then waits for the remaining writes with the time left.
  do {
    Poll();
    const double left =
        std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
    done = writer_->Flush(std::max(0.0, left));
  } while (!done && status_ == Status::Waiting && std::chrono::steady_clock::now() < until);
  // Picks up rows that arrived just as the time ran out.
  Poll();
  LogMessages();
  return done;
}

std::string PrefStore::FailureReason() {
  Poll();
  if (status_ == Status::MemoryOnly) return "changes are not saved in this run";
  if (!writer_) return "";
  if (status_ == Status::Waiting) return "locked by another program";
  return writer_->FailureReason();
}

std::vector<PrefStore::Entry> PrefStore::All() {
  Poll();
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) {
    out.push_back(Entry{key, v.isString, v.isString ? 0 : v.intValue, v.stringValue});
  }
  return out;
}

}  // namespace orv
