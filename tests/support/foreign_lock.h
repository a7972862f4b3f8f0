// Another program holding a store file's write lock (an exclusive transaction on its own SQLite
// connection) until Release(), for tests of a store that is locked when it opens.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace orv::test {

class ForeignLock {
 public:
  explicit ForeignLock(const std::string& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~ForeignLock() { Release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  void Release() {
    if (db_) {
      sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db_);
    }
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace orv::test
