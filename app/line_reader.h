// LineReader: reads standard input on a thread of its own, so a window's frame loop can take
// console commands without blocking on the terminal.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace orv {

class LineReader {
 public:
  LineReader();
  // Main thread: the next complete line, if one has arrived.
  bool Next(std::string& line);
  // True once stdin has ended and every line was taken.
  bool ended();

 private:
  // Shared with the reading thread, which may outlive the reader while it waits on stdin.
  struct State {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool eof = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orv
