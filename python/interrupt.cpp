#include "python/bindings.h"

#include <exception>
#include <future>
#include <thread>

namespace orvika::python {

void RunInterruptible(const std::function<void(const std::atomic<bool> &cancel)> &work) {
  std::atomic<bool> cancel{false};
  std::exception_ptr failure;
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  // The work runs on a thread of its own so that this one, the caller's
  // (Python's main thread when it is the one that gets Ctrl-C), can take the
  // GIL back now and then: Python runs its signal handlers only there, and
  // only between calls of its own.
  std::thread worker([&] {
    try {
      work(cancel);
    } catch (...) {
      failure = std::current_exception();
    }
    done.set_value();
  });
  bool interrupted = false;
  for (;;) {
    bool ready = false;
    {
      py::gil_scoped_release release;
      ready = finished.wait_for(SignalCheckInterval) == std::future_status::ready;
    }
    if (ready) break;
    // A handler that raised (KeyboardInterrupt from SIGINT) stops the work;
    // its result, half made, is dropped.
    if (PyErr_CheckSignals() != 0) {
      interrupted = true;
      cancel.store(true);
      break;
    }
  }
  {
    py::gil_scoped_release release;
    worker.join();
  }
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace orvika::python
