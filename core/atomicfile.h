// Files written whole or not at all: the bytes go to a temporary file next
// to the target, which replaces the target only once everything is on it,
// so a reader (or a run stopped half way) never leaves half a file.
#pragma once
#include <fstream>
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
  // Closes and renames over the target. Returns an error text, empty on success.
  std::string Commit();
  // Empty while all is well.
  const std::string &Error() const { return Failure; }

 private:
  std::string Path;
  std::string Temp;
  std::ofstream Out;
  std::string Failure;
  bool Committed = false;
};

// The whole file at once. Returns an error text, empty on success.
std::string WriteFileAtomically(const std::string &path, std::string_view bytes);

}  // namespace orvika
