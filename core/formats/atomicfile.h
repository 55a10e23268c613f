// Files written whole or not at all: the bytes go to a temporary file next
// to the target, which replaces the target only once everything is on it and
// on the disk, so a reader (or a run stopped half way, or a disk that fills
// up) never leaves half a file, and an existing target stays as it was on any
// failure. Every file the program saves goes through here.
//
// Only a regular file (or a new one) can be replaced that way. A character
// device, a FIFO or a socket (/dev/null, a shell's >(gzip > out.gz)) is
// written straight through, as every Unix tool writes it, and stays what it
// was; a symbolic link is followed and its target replaced (the temporary
// file beside the target, so the rename stays in one file system), the link
// itself kept.
#pragma once
#include <string>
#include <string_view>
#include "core/base/refusal.h"

namespace orvika {

class TAtomicFile {
 public:
  // Opens the temporary file (or the device, FIFO or socket itself); Error()
  // says when that failed. Opening a FIFO waits for its reader, as a shell's
  // redirection does.
  explicit TAtomicFile(std::string path);
  // Removes the temporary file unless Commit() succeeded.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile &) = delete;
  TAtomicFile &operator=(const TAtomicFile &) = delete;

  // Appends; a failure is remembered and reported by Commit().
  void Append(std::string_view bytes);
  // Gives up: the temporary file is removed and Commit() reports the reason
  // (what went straight through to a device or FIFO cannot be taken back).
  void Abandon(const std::string &reason);
  // Syncs, closes and renames over the target; refused with the reason when
  // anything failed.
  TRefusal Commit();
  // Not refused while all is well; otherwise "Cannot save PATH: reason".
  const TRefusal &Error() const { return Failure; }

 private:
  void OpenTemporary();
  void Fail(const std::string &reason);
  void Discard();

  std::string Path;    // as given, for the messages
  std::string Target;  // what the rename replaces: Path with its links followed
  std::string Temp;    // empty when writing straight through
  int Tracked = -1;    // its slot among the temporaries in flight (temporaries.h)
  int Fd = -1;
  bool Direct = false;
  bool Socket = false;
  TRefusal Failure;
  bool Committed = false;
};

// The whole file at once; refused with the reason when it cannot be saved.
TRefusal WriteFileAtomically(const std::string &path, std::string_view bytes);

}  // namespace orvika
