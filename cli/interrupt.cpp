#include "cli/interrupt.h"

#include <csignal>
#include <iterator>

#include "core/formats/temporaries.h"

namespace orvika::cli {

namespace {

// A lock-free atomic is safe to set from a signal handler.
std::atomic<bool> InterruptFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first Ctrl-C asks for a clean stop; a second one, for a user who
// will not wait for the running stations, ends the program at once.
extern "C" void OnInterrupt(int signal) {
  if (InterruptFlag.exchange(true)) {
    RemoveTemporariesInFlight();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

using SignalHandler = void (*)(int);
SignalHandler PreviousHandler = SIG_DFL;

// Ends the run as the signal would, without its half-written files.
extern "C" void OnEndingSignal(int signal) {
  RemoveTemporariesInFlight();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int EndingSignals[] = {SIGTERM, SIGINT};
SignalHandler PreviousEnding[std::size(EndingSignals)] = {};

}  // namespace

TInterruptGuard::TInterruptGuard() {
  InterruptFlag.store(false);
  PreviousHandler = std::signal(SIGINT, OnInterrupt);
  if (PreviousHandler == SIG_ERR) PreviousHandler = SIG_DFL;
}

TInterruptGuard::~TInterruptGuard() { std::signal(SIGINT, PreviousHandler); }

const std::atomic<bool> &TInterruptGuard::Flag() const { return InterruptFlag; }

TTemporaryCleanup::TTemporaryCleanup() {
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
    PreviousEnding[i] = std::signal(EndingSignals[i], OnEndingSignal);
    if (PreviousEnding[i] == SIG_ERR) PreviousEnding[i] = SIG_DFL;
  }
}

TTemporaryCleanup::~TTemporaryCleanup() {
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i) std::signal(EndingSignals[i], PreviousEnding[i]);
}

}  // namespace orvika::cli
