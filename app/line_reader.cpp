/*
 * Moves lines from a blocking read of standard input into a mutex-guarded queue that the frame
 * loop polls.
 */
#include "app/line_reader.h"

#include <iostream>
#include <thread>

namespace orv {

LineReader::LineReader() {
  // Captures a copy of the shared pointer, not `this`, so the detached thread can still use the
  // queue after the LineReader is gone.
  std::thread([state = state_] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->lines.push_back(std::move(line));
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    state->eof = true;
  }).detach();
}

bool LineReader::Next(std::string& line) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->lines.empty()) return false;
  line = std::move(state_->lines.front());
  state_->lines.pop_front();
  return true;
}

bool LineReader::ended() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->eof && state_->lines.empty();
}

}  // namespace orv
