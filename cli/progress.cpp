/*
 * A watcher thread sleeps on a condition variable while no work is running, and redraws one status
 * line about once a second when work lasts longer than a second. Begin and End only change the
 * shared fields under the mutex; the thread starts the line and End erases it. Without a terminal
 * no thread is started and both calls return at once.
 */
#include "cli/progress.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace orvika::cli {

namespace {
constexpr auto ShowAfter = std::chrono::seconds(1);
}  // namespace

bool IsTerminal(const std::ostream &err) { return &err == &std::cerr && isatty(fileno(stderr)) == 1; }

TProgressLine::TProgressLine(std::ostream &err, bool terminal) : err_(err), terminal_(terminal) {
  if (terminal_) watcher_ = std::thread([this] { Watch(); });
}

TProgressLine::~TProgressLine() {
  if (!terminal_) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

void TProgressLine::Begin(std::string what) {
  if (!terminal_) return;
  {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
    busy_ = true;
    began_ = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
}

void TProgressLine::End() {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  busy_ = false;
  if (shown_) {
    // Carriage return, then erase the line.
    err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
  }
}

void TProgressLine::Watch() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!busy_) {
      changed_.wait(lock);
      continue;
    }
    const auto elapsed = std::chrono::steady_clock::now() - began_;
    if (elapsed >= ShowAfter) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
      err_ << "\r\x1b[K" << what_ << " ... " << seconds << " s (Ctrl-C stops)" << std::flush;
      shown_ = true;
      // An early wake does no harm: the loop checks quit, busy and the elapsed time again before
      // drawing.
      changed_.wait_for(lock, std::chrono::seconds(1));
    } else {
      changed_.wait_for(lock, ShowAfter - elapsed);
    }
  }
}

}  // namespace orvika::cli
