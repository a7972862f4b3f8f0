// PrefWriter: the thread that writes saves to the store file, so that a save never stalls a frame.
//
// The main thread hands it batches (Submit); it folds them together and commits them in one
// transaction each time it gets to the file. A busy or locked file is retried, never given up on
// while the process lives; any other failure (disk full, I/O error) keeps the changes and retries
// more slowly. A store that was locked when opened is loaded here once it is free, and the loaded
// rows are handed back (TakeLoaded) before anything is written. Messages for the log are kept for
// the main thread (TakeMessages), since the log is main-thread only.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/pref_file.h"

namespace orv::prefs {

class PrefWriter {
 public:
  // Takes ownership of the connection. `loaded` is false for a store opened Locked.
  PrefWriter(sqlite3* db, std::string file, bool loaded);
  // Waits up to `shutdownSeconds` for what was submitted, then stops and closes the connection.
  ~PrefWriter();
  PrefWriter(const PrefWriter&) = delete;
  PrefWriter& operator=(const PrefWriter&) = delete;

  void Submit(Batch batch);  // main thread; never blocks on the file
  // Waits until everything submitted is committed, at most `seconds`; true when it is.
  bool Flush(double seconds);
  // Rows of a store that was locked at open, once they could be read (only once).
  std::optional<ValueMap> TakeLoaded();
  std::vector<std::string> TakeMessages();
  bool Idle();  // nothing pending or being written
  // Why the last attempt to reach the file failed ("locked by another program", SQLite's own
  // reason such as "database or disk is full"), or "" while the file takes every save.
  std::string FailureReason();

  double shutdownSeconds = 10.0;  // how long the destructor waits for a locked file

 private:
  void Run();
  void Note(std::string message);  // caller holds mutex_

  sqlite3* db_;
  std::string file_;
  std::mutex mutex_;
  std::condition_variable wake_;  // work arrived or stop requested
  std::condition_variable done_;  // a batch was committed
  Batch pending_;
  bool writing_ = false;
  bool loaded_;
  bool unusable_ = false;  // a store opened locked turned out not to be a store
  bool stop_ = false;
  bool failing_ = false;  // warn once per run of failed writes
  std::string failure_;   // the reason of the last failed attempt; "" after a success
  std::optional<ValueMap> lateRows_;
  std::vector<std::string> messages_;
  std::thread thread_;
};

}  // namespace orv::prefs
