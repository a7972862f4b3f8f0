#include "engine/prefs/pref_writer.h"

#include <chrono>
#include <utility>

#include "engine/core/platform_threads.h"

namespace orv::prefs {
namespace {

using Clock = std::chrono::steady_clock;
// A busy file is tried again soon; other failures (disk full, I/O errors) less often.
constexpr auto BusyRetry = std::chrono::milliseconds(200);
constexpr auto FailureRetry = std::chrono::seconds(2);
// The writer waits this long on another program's lock before letting go and retrying.
constexpr int WriteBusyMs = 250;

}  // namespace

PrefWriter::PrefWriter(sqlite3* db, std::string file, bool loaded)
    : db_(db), file_(std::move(file)), loaded_(loaded) {
  sqlite3_busy_timeout(db_, WriteBusyMs);
  if (PlatformThreads) thread_ = std::thread([this] { Run(); });
}

PrefWriter::~PrefWriter() {
  Flush(shutdownSeconds);
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  sqlite3_close(db_);
}

void PrefWriter::Submit(Batch batch) {
  if (batch.Empty()) return;
  {
    std::lock_guard lock(mutex_);
    pending_.Merge(std::move(batch));
  }
  wake_.notify_all();
  Pump();
}

bool PrefWriter::Flush(double seconds) {
  std::unique_lock lock(mutex_);
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
  auto settled = [&] {
    return unusable_ || (pending_.Empty() && !writing_) || lateRows_.has_value();
  };
  if (!PlatformThreads) {
    // The work is done here, retrying a locked or failing file until the time is up.
    for (;;) {
      while (Step(lock) == Next::Again) {
      }
      if (settled()) return !lateRows_;
      if (Clock::now() >= until) return false;
      lock.unlock();
      std::this_thread::sleep_until(std::min(retryAt_, until));
      lock.lock();
    }
  }
  return done_.wait_until(lock, until, settled) && !lateRows_;
}

std::string PrefWriter::FailureReason() {
  Pump();
  std::lock_guard lock(mutex_);
  return failure_;
}

bool PrefWriter::Idle() {
  Pump();
  std::lock_guard lock(mutex_);
  return pending_.Empty() && !writing_;
}

std::optional<ValueMap> PrefWriter::TakeLoaded() {
  Pump();
  std::lock_guard lock(mutex_);
  // Saves handed over before the main thread took the rows were built on the old values: the
  // keys the file holds are dropped from them, in the same step as the rows are taken.
  if (lateRows_ && !pending_.clear)
    for (const auto& row : *lateRows_) pending_.changes.erase(row.first);
  auto rows = std::exchange(lateRows_, std::nullopt);
  if (rows) wake_.notify_all();
  return rows;
}

std::vector<std::string> PrefWriter::TakeMessages() {
  Pump();
  std::lock_guard lock(mutex_);
  return std::exchange(messages_, {});
}

void PrefWriter::Note(std::string message) { messages_.push_back(std::move(message)); }

void PrefWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    switch (Step(lock)) {
      case Next::Stop:
        return;
      case Next::Wait:
        wake_.wait(lock);
        break;
      case Next::Retry:
        wake_.wait_until(lock, retryAt_);
        break;
      case Next::Again:
        break;
    }
  }
}

void PrefWriter::Pump() {
  if (PlatformThreads) return;
  std::unique_lock lock(mutex_);
  while (Step(lock) == Next::Again) {
  }
}

PrefWriter::Next PrefWriter::Step(std::unique_lock<std::mutex>& lock) {
  if (stop_) return Next::Stop;
  // Nothing is written between a late load and the main thread taking its rows.
  if (unusable_ || (loaded_ && (pending_.Empty() || lateRows_))) return Next::Wait;
  if (Clock::now() < retryAt_) return Next::Retry;

  if (!loaded_) {
    lock.unlock();
    ValueMap rows;
    OpenResult r = LoadLockedStore(db_, rows);
    lock.lock();
    if (r.status == OpenStatus::Locked) {
      failure_ = "locked by another program";
      retryAt_ = Clock::now() + BusyRetry;
      return Next::Again;
    }
    if (r.status != OpenStatus::Ok) {
      unusable_ = true;
      failure_ = r.reason;
      Note("prefs: " + file_ + " could not be read once it was free (" + r.reason +
           "); changes will not be saved");
      done_.notify_all();
      return Next::Again;
    }
    loaded_ = true;
    failure_.clear();
    // The main thread folds what was played meanwhile into these rows (PrefStore's merge).
    lateRows_ = std::move(rows);
    done_.notify_all();  // a Flush on the main thread takes the rows
    Note("prefs: " + file_ + " is free again; saved progress loaded");
    return Next::Again;  // the main thread folds the rows in before its next save reaches us
  }
  Batch batch = std::exchange(pending_, {});
  writing_ = true;
  lock.unlock();
  std::string error;
  const int rc = WriteBatch(db_, batch, error);
  lock.lock();
  writing_ = false;
  if (rc == SQLITE_OK) {
    if (failing_) Note("prefs: saving to " + file_ + " works again");
    failing_ = false;
    failure_.clear();
    retryAt_ = Clock::now();
    done_.notify_all();
    return Next::Again;
  }
  // Put the batch back under anything submitted meanwhile, and try again later.
  batch.Merge(std::exchange(pending_, {}));
  pending_ = std::move(batch);
  failure_ = IsBusy(rc) ? std::string("locked by another program") : error;
  if (!failing_) {
    Note("prefs: could not save to " + file_ + " (" + failure_ +
         "); the changes stay pending and saving is retried");
  }
  failing_ = true;
  retryAt_ = Clock::now() + (IsBusy(rc) ? BusyRetry : FailureRetry);
  return Next::Again;
}

}  // namespace orv::prefs
