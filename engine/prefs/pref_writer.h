// PrefWriter: the thread that writes saves to the store file, so that a save never stalls a frame.
//
// The main thread hands it batches (Submit); it folds them together and commits them in one
// transaction each time it gets to the file. A busy or locked file is retried, never given up on
// while the process lives; any other failure (disk full, I/O error) keeps the changes and retries
// more slowly. A store that was locked when opened is loaded here once it is free, and the loaded
// rows are handed back (TakeLoaded) before anything is written. Messages for the log are kept for
// the main thread (TakeMessages), since the log is main-thread only.
//
// Without threads (engine/core/platform_threads.h) the same work runs on the caller's thread:
// Submit commits at once when the file is free, and the other calls do any work that has come
// due (a retry after a locked or failing write, the late load); Flush retries until its time is
// up.
#pragma once

#include <sqlite3.h>

#include <chrono>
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
  enum class Next { Again, Wait, Retry, Stop };
  void Run();
  void Pump();  // without threads: does what can be done now
  // One piece of the writer's work, with the lock held (released while the file is used); what
  // the writer waits for next.
  Next Step(std::unique_lock<std::mutex>& lock);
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
  std::chrono::steady_clock::time_point retryAt_{};  // not before: the back-off after a failure
  std::optional<ValueMap> lateRows_;
  std::vector<std::string> messages_;
  std::thread thread_;
};

}  // namespace orv::prefs
