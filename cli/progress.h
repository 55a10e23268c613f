// A progress line on a terminal for work that takes longer than a second:
// a start or step on a long sounding costs O(n^2). Nothing is written when
// stderr is not a terminal, so scripts and tests see no extra output.
#pragma once
#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

namespace orvika::cli {

// True when err is the process's stderr and that is a terminal: only then
// is a progress line drawn.
bool IsTerminal(const std::ostream &err);

class TProgressLine {
 public:
  // With terminal false the line never shows.
  TProgressLine(std::ostream &err, bool terminal);
  ~TProgressLine();
  TProgressLine(const TProgressLine &) = delete;
  TProgressLine &operator=(const TProgressLine &) = delete;

  // Work named what begins: after a second without End, "what ... N s" shows
  // and is updated every second; End clears it.
  void Begin(std::string what);
  void End();

 private:
  void Watch();

  std::ostream &err_;
  const bool terminal_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string what_;
  bool busy_ = false;
  bool shown_ = false;
  bool quit_ = false;
  std::chrono::steady_clock::time_point began_;
  std::thread watcher_;
};

}  // namespace orvika::cli
