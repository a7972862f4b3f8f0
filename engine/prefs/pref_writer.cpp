#include "engine/prefs/pref_writer.h"

#include <chrono>
#include <utility>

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
  thread_ = std::thread([this] { Run(); });
}

PrefWriter::~PrefWriter() {
  Flush(shutdownSeconds);
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  sqlite3_close(db_);
}

void PrefWriter::Submit(Batch batch) {
  if (batch.Empty()) return;
  {
    std::lock_guard lock(mutex_);
    pending_.Merge(std::move(batch));
  }
  wake_.notify_all();
}

bool PrefWriter::Flush(double seconds) {
  std::unique_lock lock(mutex_);
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
  return done_.wait_until(lock, until, [&] {
    return unusable_ || (pending_.Empty() && !writing_) || lateRows_.has_value();
  }) && !lateRows_;
}

std::string PrefWriter::FailureReason() {
  std::lock_guard lock(mutex_);
  return failure_;
}

bool PrefWriter::Idle() {
  std::lock_guard lock(mutex_);
  return pending_.Empty() && !writing_;
}

std::optional<ValueMap> PrefWriter::TakeLoaded() {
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
  std::lock_guard lock(mutex_);
  return std::exchange(messages_, {});
}

void PrefWriter::Note(std::string message) { messages_.push_back(std::move(message)); }

void PrefWriter::Run() {
  std::unique_lock lock(mutex_);
  auto retryAt = Clock::now();  // not before: the back-off after a failed attempt
  for (;;) {
    if (stop_) return;
    // Nothing is written between a late load and the main thread taking its rows.
    if (unusable_ || (loaded_ && (pending_.Empty() || lateRows_))) {
      wake_.wait(lock);
      continue;
    }
    if (Clock::now() < retryAt) {
      wake_.wait_until(lock, retryAt);
      continue;
    }

    if (!loaded_) {
      lock.unlock();
      ValueMap rows;
      OpenResult r = LoadLockedStore(db_, rows);
      lock.lock();
      if (r.status == OpenStatus::Locked) {
        failure_ = "locked by another program";
        retryAt = Clock::now() + BusyRetry;
        continue;
      }
      if (r.status != OpenStatus::Ok) {
        unusable_ = true;
        failure_ = r.reason;
        Note("prefs: " + file_ + " could not be read once it was free (" + r.reason +
             "); changes will not be saved");
        done_.notify_all();
        continue;
      }
      loaded_ = true;
      failure_.clear();
      // The main thread folds what was played meanwhile into these rows (PrefStore's merge).
      lateRows_ = std::move(rows);
      done_.notify_all();  // a Flush on the main thread takes the rows
      Note("prefs: " + file_ + " is free again; saved progress loaded");
      continue;  // the main thread folds the rows in before its next save reaches us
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
      retryAt = Clock::now();
      done_.notify_all();
      continue;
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
    retryAt = Clock::now() + (IsBusy(rc) ? BusyRetry : FailureRetry);
  }
}

}  // namespace orv::prefs
