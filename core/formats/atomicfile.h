// Files written whole or not at all: the bytes go to a temporary file next
// to the target, which replaces the target only once everything is on it and
// on the disk, so a reader (or a run stopped half way, or a disk that fills
// up) never leaves half a file, and an existing target stays as it was on any
// failure. Every file the program saves goes through here.
#pragma once
#include <string>
#include <string_view>

namespace orvika {

class TAtomicFile {
 public:
  // Opens the temporary file; Error() says when that failed.
  explicit TAtomicFile(std::string path);
  // Removes the temporary file unless Commit() succeeded.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile &) = delete;
  TAtomicFile &operator=(const TAtomicFile &) = delete;

  // Appends; a failure is remembered and reported by Commit().
  void Append(std::string_view bytes);
  // Gives up: the temporary file is removed and Commit() reports the reason.
  void Abandon(const std::string &reason);
  // Syncs, closes and renames over the target. Returns an error text, empty on success.
  std::string Commit();
  // Empty while all is well; otherwise "Cannot save PATH: reason".
  const std::string &Error() const { return Failure; }

 private:
  void Fail(const std::string &reason);
  void Discard();

  std::string Path;
  std::string Temp;
  int Fd = -1;
  std::string Failure;
  bool Committed = false;
};

// The whole file at once. Returns an error text, empty on success.
std::string WriteFileAtomically(const std::string &path, std::string_view bytes);

}  // namespace orvika
