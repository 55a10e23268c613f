#include "cli/interrupt.h"

#include <csignal>

namespace orvika::cli {

namespace {

// A lock-free atomic is safe to set from a signal handler.
std::atomic<bool> InterruptFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first Ctrl-C asks for a clean stop; a second one, for a user who
// will not wait for the running stations, ends the program at once.
extern "C" void OnInterrupt(int signal) {
  if (InterruptFlag.exchange(true)) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

using SignalHandler = void (*)(int);
SignalHandler PreviousHandler = SIG_DFL;

}  // namespace

TInterruptGuard::TInterruptGuard() {
  InterruptFlag.store(false);
  PreviousHandler = std::signal(SIGINT, OnInterrupt);
  if (PreviousHandler == SIG_ERR) PreviousHandler = SIG_DFL;
}

TInterruptGuard::~TInterruptGuard() { std::signal(SIGINT, PreviousHandler); }

const std::atomic<bool> &TInterruptGuard::Flag() const { return InterruptFlag; }

}  // namespace orvika::cli
