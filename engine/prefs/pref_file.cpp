#include "engine/prefs/pref_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace orv::prefs {
namespace {

namespace fs = std::filesystem;

// One row per key; `kind` says how to read `value` (0 integer, 1 string). WITHOUT ROWID keeps the
// table a single b-tree ordered by key. Created in one transaction, so a crash never leaves a
// half-made file behind.
constexpr const char* CreateSql =
    "BEGIN;"
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
    " value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "PRAGMA application_id = 1330796110;"  // ApplicationId
    "COMMIT;";
static_assert(ApplicationId == 1330796110);
constexpr const char* TableMark = "CREATE TABLE prefs ( key TEXT PRIMARY KEY NOT NULL, kind";
constexpr int KindInt = 0;
constexpr int KindString = 1;
// Long enough to ride out another program's commit; the main thread waits this at most at start-up.
constexpr int OpenBusyMs = 1500;

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  int PrepareCode() const { return rc_; }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_TRANSIENT is a cast macro; the statement copies the bytes before the call returns.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// A step's outcome: `rc` is SQLite's code; `reason` says what went wrong when it is not OK.
struct Step {
  int rc = SQLITE_OK;
  std::string reason;
  bool creating = false;  // the failure came from making the table of a new store
  bool ok() const { return rc == SQLITE_OK; }
};

Step Fail(sqlite3* db, int rc) { return Step{rc == SQLITE_OK ? SQLITE_ERROR : rc, ErrorOf(db)}; }

// `PRAGMA quick_check` answers a single row "ok" for a sound file; anything else (rows that
// describe damage, or an error while reading) means the file is corrupt.
Step QuickCheck(sqlite3* db) {
  Statement check(db, "PRAGMA quick_check");
  if (!check.Ok()) return Fail(db, check.PrepareCode());
  int rc = sqlite3_step(check.Get());
  if (rc != SQLITE_ROW) return Fail(db, rc);
  std::string first = ColumnText(check.Get(), 0);
  if (first != "ok") return Step{SQLITE_CORRUPT, "integrity check failed: " + first};
  return {};
}

int ApplicationIdOf(sqlite3* db) {
  Statement id(db, "PRAGMA application_id");
  if (!id.Ok() || sqlite3_step(id.Get()) != SQLITE_ROW) return 0;
  return sqlite3_column_int(id.Get(), 0);
}

// OK when the file holds our table; creates it in a file with no schema when allowed. Any other
// schema is someone else's database, which we must not write into. `readOnly` is set for an
// empty file that cannot take the table.
Step CheckSchema(sqlite3* db, bool mayCreate, bool& readOnly) {
  Statement count(db, "SELECT count(*) FROM sqlite_master");
  if (!count.Ok()) return Fail(db, count.PrepareCode());
  if (int rc = sqlite3_step(count.Get()); rc != SQLITE_ROW) return Fail(db, rc);
  if (sqlite3_column_int(count.Get(), 0) == 0) {
    if (!mayCreate && ApplicationIdOf(db) != ApplicationId)
      return Step{SQLITE_NOTADB, "a database of another program"};
    int rc = sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    Step failed = Fail(db, rc);  // SQLite's reason, before the rollback clears it
    failed.creating = true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
      readOnly = true;  // an empty read-only file: nothing to load, nothing to save
      return {};
    }
    return failed;
  }
  Statement columns(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
  std::vector<std::string> names;
  int rc;
  while (columns.Ok() && (rc = sqlite3_step(columns.Get())) == SQLITE_ROW) {
    names.push_back(ColumnText(columns.Get(), 0));
  }
  if (!columns.Ok()) return Fail(db, columns.PrepareCode());
  if (rc != SQLITE_DONE) return Fail(db, rc);
  if (names != std::vector<std::string>{"key", "kind", "value"})
    return Step{SQLITE_NOTADB, "not a preference store"};
  return {};
}

Step LoadRows(sqlite3* db, ValueMap& values, int& malformed) {
  Statement rows(db, "SELECT key, kind, value FROM prefs");
  if (!rows.Ok()) return Fail(db, rows.PrepareCode());
  int rc;
  while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
    sqlite3_stmt* s = rows.Get();
    sqlite3_int64 kind = sqlite3_column_int64(s, 1);
    int type = sqlite3_column_type(s, 2);
    Value value;
    if (kind == KindInt && type == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ++malformed;
        continue;
      }
      value.intValue = static_cast<int>(v);
    } else if (kind == KindString && type == SQLITE_TEXT) {
      value.isString = true;
      value.stringValue = ColumnText(s, 2);
    } else {
      ++malformed;
      continue;
    }
    values.insert_or_assign(ColumnText(s, 0), std::move(value));
  }
  if (rc != SQLITE_DONE) return Fail(db, rc);
  return {};
}

// Validates and loads an open connection: Ok, Locked (busy, retry later) or Unusable.
OpenResult ValidateAndLoad(sqlite3* db, bool mayCreateSchema, ValueMap& values, bool& readOnly) {
  OpenResult result;
  auto status = [&](const Step& step) {
    result.status = IsBusy(step.rc) ? OpenStatus::Locked
                    : step.creating ? OpenStatus::CannotCreate
                                    : OpenStatus::Unusable;
    result.reason = IsBusy(step.rc) ? "locked by another program" : step.reason;
    values.clear();
    return result;
  };
  if (Step s = QuickCheck(db); !s.ok()) return status(s);
  if (Step s = CheckSchema(db, mayCreateSchema, readOnly); !s.ok()) return status(s);
  if (!readOnly) {
    if (Step s = LoadRows(db, values, result.malformedRows); !s.ok()) return status(s);
  }
  // Stores made before the id get it now, so that they stay recognisable should they ever be
  // damaged. Best effort: a busy or read-only file simply keeps its header.
  if (!readOnly && sqlite3_db_readonly(db, "main") != 1 && ApplicationIdOf(db) != ApplicationId)
    sqlite3_exec(db, "PRAGMA application_id = 1330796110", nullptr, nullptr, nullptr);
  return result;
}

}  // namespace

void Batch::Merge(Batch later) {
  if (later.clear) {
    *this = std::move(later);
    return;
  }
  for (auto& [key, value] : later.changes) changes.insert_or_assign(key, std::move(value));
}

bool IsBusy(int sqliteCode) {
  const int primary = sqliteCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

PathInfo InspectPath(const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    // Nothing there: a store may be created, or creating it fails. A symbolic link to nothing is
    // not followed: creating its target would make a file somewhere the player never named.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    if (missing && lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return PathInfo{PathKind::NotAFile, "a symbolic link to a missing file"};
    return PathInfo{missing ? PathKind::Missing : PathKind::NotAFile,
                    missing ? "" : std::string("unreadable (") + std::strerror(errno) + ")"};
  }
  if (S_ISREG(st.st_mode))
    return PathInfo{st.st_size == 0 ? PathKind::Empty : PathKind::RegularFile, ""};
  const char* what = S_ISDIR(st.st_mode)                          ? "a directory"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device node"
                     : S_ISFIFO(st.st_mode)                       ? "a pipe"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "not a regular file";
  return PathInfo{PathKind::NotAFile, what};
}

bool LooksLikeOurStore(const std::string& file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string bytes(64 * 1024, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  if (bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return false;
  if (bytes.size() >= 72) {
    const auto b = [&](int i) {
      return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
    };
    const unsigned id = b(68) << 24 | b(69) << 16 | b(70) << 8 | b(71);
    if (id == static_cast<unsigned>(ApplicationId)) return true;
  }
  return bytes.find(TableMark) != std::string::npos;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& file, bool create,
                                           std::string& error) {
  Release();
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return Result::CannotOpen;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) return Result::InUse;
    error = std::strerror(e);
    return Result::CannotOpen;
  }
  fd_ = fd;
  return Result::Locked;
}

void InstanceLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

OpenResult OpenStore(const std::string& file, bool mayCreateSchema, sqlite3** out,
                     ValueMap& values) {
  OpenResult result;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    result.status = OpenStatus::Unusable;
    result.reason = ErrorOf(db);
    sqlite3_close(db);
    return result;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, OpenBusyMs);
  // FULL syncs the journal and the file on every commit: a committed save survives power loss.
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);

  bool readOnly = false;
  result = ValidateAndLoad(db, mayCreateSchema, values, readOnly);
  if (result.status == OpenStatus::Unusable || result.status == OpenStatus::CannotCreate) {
    sqlite3_close(db);
    return result;
  }
  if (result.status == OpenStatus::Ok && (readOnly || sqlite3_db_readonly(db, "main") == 1)) {
    sqlite3_close(db);
    result.status = OpenStatus::ReadOnly;
    result.reason = "the file is read-only";
    return result;
  }
  *out = db;
  return result;
}

OpenResult LoadLockedStore(sqlite3* db, ValueMap& values) {
  bool readOnly = false;
  OpenResult result = ValidateAndLoad(db, false, values, readOnly);
  if (result.status == OpenStatus::Ok && readOnly) {
    result.status = OpenStatus::Unusable;
    result.reason = "the file is read-only";
  }
  return result;
}

namespace {
std::atomic<CommitHook> commitHook{nullptr};
}  // namespace

void SetCommitHook(CommitHook hook) { commitHook.store(hook); }

int WriteBatch(sqlite3* db, const Batch& batch, std::string& error) {
  auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  int rc = exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    error = ErrorOf(db);
    return rc;
  }
  if (batch.clear) rc = exec("DELETE FROM prefs");
  {
    Statement put(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement del(db, "DELETE FROM prefs WHERE key = ?1");
    if (rc == SQLITE_OK && !put.Ok()) rc = put.PrepareCode();
    if (rc == SQLITE_OK && !del.Ok()) rc = del.PrepareCode();
    for (auto it = batch.changes.begin(); rc == SQLITE_OK && it != batch.changes.end(); ++it) {
      const auto& [key, value] = *it;
      sqlite3_stmt* s = value ? put.Get() : del.Get();
      BindText(s, 1, key);
      if (value) {
        sqlite3_bind_int(s, 2, value->isString ? KindString : KindInt);
        if (value->isString)
          BindText(s, 3, value->stringValue);
        else
          sqlite3_bind_int(s, 3, value->intValue);
      }
      const int step = sqlite3_step(s);
      rc = step == SQLITE_DONE ? SQLITE_OK : step;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  }
  if (rc == SQLITE_OK) rc = exec("COMMIT");
  if (rc == SQLITE_OK) {
    if (CommitHook hook = commitHook.load()) hook();
    return rc;
  }
  error = ErrorOf(db);
  exec("ROLLBACK");
  return rc;
}

bool MoveAside(const std::string& file, std::string& moved, std::string& error) {
  std::error_code ec;
  moved = file + ".corrupt";
  for (int n = 1; fs::exists(fs::symlink_status(moved, ec)); ++n) {
    if (n > 9999) {
      error = "no free name beside it";
      return false;
    }
    moved = file + ".corrupt." + std::to_string(n);
  }
  fs::rename(file, moved, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // The journal goes with it, so that a stale journal is never replayed into the fresh file.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::string side = file + suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::rename(side, moved + suffix, ec);
    if (ec) fs::remove(side, ec);
  }
  return true;
}

}  // namespace orv::prefs
