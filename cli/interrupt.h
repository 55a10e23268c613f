// Ctrl-C during a survey: stop between stations and write what is finished.
#pragma once
#include <atomic>

namespace orvika::cli {

// While it lives, Ctrl-C (SIGINT) sets Flag() instead of ending the
// program, so the run can stop between stations and write what it has;
// a second Ctrl-C ends the program at once. The previous handler comes
// back on destruction. One guard at a time.
class TInterruptGuard {
 public:
  TInterruptGuard();
  ~TInterruptGuard();
  TInterruptGuard(const TInterruptGuard &) = delete;
  TInterruptGuard &operator=(const TInterruptGuard &) = delete;
  const std::atomic<bool> &Flag() const;
};

// While it lives, SIGTERM and SIGINT (when no TInterruptGuard takes it)
// remove the temporary files the atomic writer has in flight, then end the
// program as the signal would have; orvika-cli's main() holds one for the
// whole run. The previous handlers come back on destruction.
class TTemporaryCleanup {
 public:
  TTemporaryCleanup();
  ~TTemporaryCleanup();
  TTemporaryCleanup(const TTemporaryCleanup &) = delete;
  TTemporaryCleanup &operator=(const TTemporaryCleanup &) = delete;
};

}  // namespace orvika::cli
