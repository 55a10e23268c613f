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

}  // namespace orvika::cli
