// The one request to stop a long computation: a flag that orvika-cli's
// Ctrl-C, the window's Stop and the Python module's signal check set, and
// that every long loop of the methods looks at between its steps.
#pragma once
#include <atomic>

namespace orvika {

// True once the run was asked to stop; a run without a flag never is.
inline bool CancelRequested(const std::atomic<bool> *cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The reason a stopped run gives in place of its result.
inline constexpr const char *StoppedOnRequest = "stopped on request";

}  // namespace orvika
