#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// One row per key; `kind` says how to read `value` (0 integer, 1 string). WITHOUT ROWID keeps the
// table a single b-tree ordered by key.
constexpr const char* CreateSql =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1)),"
    " value NOT NULL"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
constexpr int KindInt = 0;
constexpr int KindString = 1;

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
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

enum class OpenStatus {
  Ok,            // open, valid and writable
  ReadOnly,      // valid and loaded, but the file cannot be written
  Unusable,      // the file exists but cannot be read, is corrupt or is not a preference file
  CannotCreate,  // there was no file and none can be made
};

struct OpenResult {
  OpenStatus status = OpenStatus::Ok;
  std::string reason;  // why the status is not Ok
  int malformedRows = 0;
};

// `PRAGMA quick_check` answers a single row "ok" for a sound file; anything else (rows that
// describe damage, or an error while reading) means the file is corrupt.
bool QuickCheck(sqlite3* db, std::string& reason) {
  Statement check(db, "PRAGMA quick_check");
  if (!check.Ok()) {
    reason = ErrorOf(db);
    return false;
  }
  int rc = sqlite3_step(check.Get());
  if (rc != SQLITE_ROW) {
    reason = ErrorOf(db);
    return false;
  }
  std::string first = ColumnText(check.Get(), 0);
  if (first != "ok") {
    reason = "integrity check failed: " + first;
    return false;
  }
  return true;
}

// True when the file holds our table; creates it in a file with no schema at all. Any other
// schema is someone else's database, which we must not write into.
bool CheckSchema(sqlite3* db, std::string& reason, bool& readOnly) {
  Statement count(db, "SELECT count(*) FROM sqlite_master");
  if (!count.Ok() || sqlite3_step(count.Get()) != SQLITE_ROW) {
    reason = ErrorOf(db);
    return false;
  }
  if (sqlite3_column_int(count.Get(), 0) == 0) {
    if (sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (sqlite3_db_readonly(db, "main") == 1) {
      readOnly = true;  // an empty read-only file: nothing to load, nothing to save
      return true;
    }
    reason = ErrorOf(db);
    return false;
  }
  Statement columns(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
  std::vector<std::string> names;
  while (columns.Ok() && sqlite3_step(columns.Get()) == SQLITE_ROW) {
    names.push_back(ColumnText(columns.Get(), 0));
  }
  if (names != std::vector<std::string>{"key", "kind", "value"}) {
    reason = "not a preference file";
    return false;
  }
  return true;
}

template <typename Map>
bool LoadRows(sqlite3* db, Map& values, int& malformed, std::string& reason) {
  Statement rows(db, "SELECT key, kind, value FROM prefs");
  if (!rows.Ok()) {
    reason = ErrorOf(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
    sqlite3_stmt* s = rows.Get();
    sqlite3_int64 kind = sqlite3_column_int64(s, 1);
    int type = sqlite3_column_type(s, 2);
    typename Map::mapped_type value;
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
  if (rc != SQLITE_DONE) {
    reason = ErrorOf(db);
    return false;
  }
  return true;
}

// Opens `file`, validates it and loads its rows into `values`. On Ok, `*out` holds the connection.
template <typename Map>
OpenResult OpenAndLoad(const std::string& file, sqlite3** out, Map& values) {
  OpenResult result;
  std::error_code ec;
  bool existed = fs::exists(fs::symlink_status(file, ec));
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](OpenStatus status, std::string reason) {
    sqlite3_close(db);
    values.clear();
    result.status = status;
    result.reason = std::move(reason);
    return result;
  };
  if (rc != SQLITE_OK) {
    return fail(existed ? OpenStatus::Unusable : OpenStatus::CannotCreate, ErrorOf(db));
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // FULL syncs the journal and the file on every commit: a committed save survives power loss.
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);

  std::string reason;
  bool readOnly = false;
  if (!QuickCheck(db, reason)) {
    return fail(existed ? OpenStatus::Unusable : OpenStatus::CannotCreate, reason);
  }
  if (!CheckSchema(db, reason, readOnly)) {
    // A file we just created that cannot take our table means the place cannot be written.
    return fail(existed ? OpenStatus::Unusable : OpenStatus::CannotCreate, reason);
  }
  if (!readOnly && !LoadRows(db, values, result.malformedRows, reason)) {
    return fail(OpenStatus::Unusable, reason);
  }
  if (readOnly || sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    result.status = OpenStatus::ReadOnly;
    result.reason = "the file is read-only";
    return result;
  }
  *out = db;
  return result;
}

// Renames `file` to "<file>.corrupt" (or "<file>.corrupt.N", the first N free), taking any
// journal with it so that a stale journal is never replayed into the fresh file.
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
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::string side = file + suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::rename(side, moved + suffix, ec);
    if (ec) fs::remove(side, ec);
  }
  return true;
}

// "ignored 2 malformed entries": rows of an unknown kind, or a value that does not fit its kind.
std::string MalformedNote(int malformedRows) {
  return "ignored " + std::to_string(malformedRows) + " malformed entr" +
         (malformedRows == 1 ? "y" : "ies");
}

}  // namespace

PrefStore::~PrefStore() { Close(); }

bool PrefStore::Open(const std::string& file) {
  Close();
  file_ = file;
  OpenResult first = OpenAndLoad(file, &db_, values_);
  switch (first.status) {
    case OpenStatus::Ok:
      if (first.malformedRows > 0) {
        Log::Warning("prefs: " + file + ": " + MalformedNote(first.malformedRows));
      }
      return true;
    case OpenStatus::ReadOnly:
      Log::Warning("prefs: " + file + " is read-only; changes will not be saved" +
                   (first.malformedRows > 0 ? "; " + MalformedNote(first.malformedRows) : ""));
      return false;
    case OpenStatus::CannotCreate:
      Log::Warning("prefs: cannot create " + file + " (" + first.reason +
                   "); changes will not be saved");
      return false;
    case OpenStatus::Unusable:
      break;
  }

  std::string moved, moveError;
  if (!MoveAside(file, moved, moveError)) {
    Log::Warning("prefs: " + file + " is unusable (" + first.reason +
                 ") and could not be moved aside (" + moveError +
                 "); starting with defaults, changes will not be saved");
    return false;
  }
  OpenResult fresh = OpenAndLoad(file, &db_, values_);
  std::string head = "prefs: " + file + " is unusable (" + first.reason + "); moved it to " + moved;
  if (fresh.status != OpenStatus::Ok) {
    values_.clear();
    Log::Warning(head + " but could not create a new file (" + fresh.reason +
                 "); starting with defaults, changes will not be saved");
    return false;
  }
  Log::Warning(head + " and started with defaults");
  return true;
}

void PrefStore::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  file_.clear();
  values_.clear();
  dirty_.clear();
  clearPending_ = false;
  saveFailing_ = false;
}

int PrefStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  return it != values_.end() && !it->second.isString ? it->second.intValue : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.isString ? it->second.stringValue : std::string(def);
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && !it->second.isString && it->second.intValue == value) return;
  values_.insert_or_assign(std::string(key), Value{.isString = false, .intValue = value});
  MarkDirty(key);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.isString && it->second.stringValue == value) return;
  values_.insert_or_assign(std::string(key),
                           Value{.isString = true, .stringValue = std::string(value)});
  MarkDirty(key);
}

void PrefStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  // Marked even when absent from memory: the file may hold a malformed row under this key.
  MarkDirty(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  clearPending_ = true;
}

void PrefStore::MarkDirty(std::string_view key) {
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PrefStore::Save() {
  if (!clearPending_ && dirty_.empty()) return;
  std::string error;
  if (db_ && !WritePending(error)) {
    if (!saveFailing_) {
      Log::Warning("prefs: could not save to " + file_ + " (" + error +
                   "); the changes stay pending for the next save");
    }
    saveFailing_ = true;
    return;
  }
  saveFailing_ = false;
  dirty_.clear();
  clearPending_ = false;
}

bool PrefStore::WritePending(std::string& error) {
  auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
  if (exec("BEGIN IMMEDIATE") != SQLITE_OK) {
    error = ErrorOf(db_);
    return false;
  }
  bool ok = !clearPending_ || exec("DELETE FROM prefs") == SQLITE_OK;
  {
    Statement put(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
    ok = ok && put.Ok() && del.Ok();
    for (auto key = dirty_.begin(); ok && key != dirty_.end(); ++key) {
      auto it = values_.find(*key);
      sqlite3_stmt* s = it != values_.end() ? put.Get() : del.Get();
      BindText(s, 1, *key);
      if (it != values_.end()) {
        sqlite3_bind_int(s, 2, it->second.isString ? KindString : KindInt);
        if (it->second.isString) {
          BindText(s, 3, it->second.stringValue);
        } else {
          sqlite3_bind_int(s, 3, it->second.intValue);
        }
      }
      ok = sqlite3_step(s) == SQLITE_DONE;
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  }
  if (ok && exec("COMMIT") == SQLITE_OK) return true;
  error = ErrorOf(db_);
  exec("ROLLBACK");
  return false;
}

std::vector<PrefStore::Entry> PrefStore::All() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) {
    out.push_back(Entry{key, v.isString, v.isString ? 0 : v.intValue, v.stringValue});
  }
  return out;
}

}  // namespace orv
