#include "core/formats/temporaries.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace orvika {

namespace {

// A slot is free, being filled or emptied (a handler passes it by), or
// holds a path a handler may remove.
enum : int { Free = 0, Busy = 1, Held = 2 };

struct TSlot {
  std::atomic<int> State{Free};
  char Path[TrackedPathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free);

TSlot Slots[TrackedTemporaries];

}  // namespace

int TrackTemporary(const std::string &path) {
  if (path.size() >= TrackedPathBytes) return -1;
  for (std::size_t i = 0; i < TrackedTemporaries; ++i) {
    int expected = Free;
    if (!Slots[i].State.compare_exchange_strong(expected, Busy)) continue;
    std::memcpy(Slots[i].Path, path.c_str(), path.size() + 1);
    Slots[i].State.store(Held);
    return static_cast<int>(i);
  }
  return -1;
}

void ReleaseTemporary(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= TrackedTemporaries) return;
  Slots[slot].State.store(Busy);
  Slots[slot].State.store(Free);
}

void RemoveTemporariesInFlight() {
  for (TSlot &slot : Slots)
    if (slot.State.load() == Held) ::unlink(slot.Path);
}

}  // namespace orvika
