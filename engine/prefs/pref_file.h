// PrefFile: the SQLite side of the preference store. Recognising what a path holds, the
// single-instance lock, opening and validating a store, loading its rows, writing a batch of
// changes in one transaction and moving a damaged store aside. No state of its own; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>

struct sqlite3;

namespace orv::prefs {

struct Value {
  bool isString = false;
  int intValue = 0;
  std::string stringValue;
  bool operator==(const Value&) const = default;
};
using ValueMap = std::map<std::string, Value, std::less<>>;

// The changes of one or more saves: nullopt deletes the key; `clear` empties the file first.
struct Batch {
  bool clear = false;
  std::map<std::string, std::optional<Value>, std::less<>> changes;
  bool Empty() const { return !clear && changes.empty(); }
  // Folds a later batch into this one (the later one wins key by key; a clear drops the earlier).
  void Merge(Batch later);
};

// Written into the file header of every store this game creates ("ORVN").
constexpr int ApplicationId = 0x4F52564E;

// What a path holds before the store touches it.
enum class PathKind {
  Missing,      // nothing there: a new store may be created
  Empty,        // a regular file of 0 bytes: taken as a new store
  RegularFile,  // a regular file with content: it must prove to be a store
  NotAFile,     // a directory, device, socket or pipe: never touched
};
struct PathInfo {
  PathKind kind = PathKind::Missing;
  std::string what;  // "a directory", "a device node", ... for NotAFile
};
PathInfo InspectPath(const std::string& file);

// True when a (possibly damaged) file carries the marks of this game's store: the SQLite header
// with our application id, or our table's definition on its first page (stores from before the
// id). Reads at most the first 64 KiB.
bool LooksLikeOurStore(const std::string& file);

// An exclusive advisory lock (flock) on the store file, held for as long as one game uses it.
// It is independent of SQLite's own byte-range locks. Close it only after the connection.
class InstanceLock {
 public:
  enum class Result { Locked, InUse, CannotOpen };
  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Creates the file when `create` and it is missing.
  Result Acquire(const std::string& file, bool create, std::string& error);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class OpenStatus {
  Ok,            // open, valid and writable; rows loaded
  Locked,        // a valid-looking store that another program keeps locked: open, not loaded
  ReadOnly,      // valid and loaded, but the file cannot be written
  Unusable,      // cannot be read, corrupt, or not a preference store
  CannotCreate,  // a new or empty file could not be made a store (disk full, I/O error)
};
struct OpenResult {
  OpenStatus status = OpenStatus::Ok;
  std::string reason;  // why the status is not Ok
  int malformedRows = 0;
};

// Opens and validates `file`, loading its rows into `values`. On Ok and Locked, `*out` holds the
// connection (the caller closes it). `mayCreateSchema` allows our table in a file with no schema
// (a new or empty file, or one that carries our id).
OpenResult OpenStore(const std::string& file, bool mayCreateSchema, sqlite3** out,
                     ValueMap& values);
// A connection opened Locked: tries once more to validate and load. Ok, Locked or Unusable.
OpenResult LoadLockedStore(sqlite3* db, ValueMap& values);

// Writes `batch` in one durable transaction. Returns SQLITE_OK or the failing result code.
int WriteBatch(sqlite3* db, const Batch& batch, std::string& error);
// Called after each save is committed to its file, on the thread that wrote it: the web build
// copies its file system to the browser's storage there, so a tab closed right after a purchase
// keeps it. None is set elsewhere.
using CommitHook = void (*)();
void SetCommitHook(CommitHook hook);
bool IsBusy(int sqliteCode);

// Renames `file` to "<file>.corrupt" (or ".corrupt.N", the first N free) with its journal.
bool MoveAside(const std::string& file, std::string& moved, std::string& error);

}  // namespace orv::prefs
