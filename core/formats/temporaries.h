// The temporary files the atomic writer has in flight, kept where a signal
// handler can reach them: a run ended by SIGTERM or Ctrl-C removes them
// rather than leave a half-written NAME.tmpNNN beside its target.
#pragma once
#include <cstddef>
#include <string>

namespace orvika {

// At most this many temporaries are tracked at once (a run writes one or
// two files at a time); one beyond it is written all the same, untracked.
inline constexpr std::size_t TrackedTemporaries = 16;
// Paths longer than this are not tracked (PATH_MAX on Linux).
inline constexpr std::size_t TrackedPathBytes = 4096;

// Tracks a temporary file; returns its slot, or -1 when it cannot be tracked.
int TrackTemporary(const std::string &path);
// Stops tracking it (after it was renamed or removed).
void ReleaseTemporary(int slot);
// Removes every tracked temporary. Async-signal-safe: a fixed array, atomic
// flags and unlink(2) only, for a signal handler to call.
void RemoveTemporariesInFlight();

}  // namespace orvika
