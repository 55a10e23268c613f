#include "core/formats/filebytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvika {

namespace {

constexpr std::size_t ReadChunk = 1 << 16;

TFileBytes Failed(std::string reason) {
  TFileBytes result;
  result.Refusal = Refuse(std::move(reason));
  return result;
}

// Closes the descriptor on every way out.
struct TFd {
  int Fd;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

bool IsSpecialFile(const std::string &path) {
  struct stat s {};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode) &&
         !S_ISDIR(s.st_mode);
}

TFileBytes ReadRegularFileBytes(const std::string &path, std::size_t maxBytes) {
  // A name with a NUL inside would open the file named by its first part.
  if (path.find('\0') != std::string::npos) return Failed(std::strerror(ENOENT));
  // A device is never opened: opening some (a tape, a modem line) does
  // something of its own.
  if (IsSpecialFile(path)) return Failed(NotARegularFile);
  // O_NONBLOCK: opening a named pipe returns at once instead of waiting for
  // a writer; the kind is then read from the descriptor itself, so a file
  // swapped for a pipe or a device between a look at its name and the open
  // is refused as well.
  TFd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.Fd < 0) {
    const int openError = errno;
    // A socket refuses to open (ENXIO): say what it is, not what open said.
    return Failed(IsSpecialFile(path) ? NotARegularFile : std::strerror(openError));
  }
  struct stat s {};
  if (::fstat(file.Fd, &s) != 0) return Failed(std::strerror(errno));
  if (S_ISDIR(s.st_mode)) return Failed(std::strerror(EISDIR));
  if (!S_ISREG(s.st_mode)) return Failed(NotARegularFile);
  // The size the file states is a first, cheap refusal; the reading below
  // still stops at the cap should the file grow meanwhile.
  if (static_cast<unsigned long long>(s.st_size) > maxBytes) return Failed(FileTooLarge);
  TFileBytes result;
  result.Bytes.reserve(static_cast<std::size_t>(s.st_size));
  std::string chunk(ReadChunk, '\0');
  for (;;) {
    const ssize_t got = ::read(file.Fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failed(std::strerror(errno));
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > maxBytes - result.Bytes.size()) return Failed(FileTooLarge);
    result.Bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return result;
}

std::string FileStem(const std::string &path) {
  std::string stem = path;
  const std::size_t slash = stem.find_last_of("/\\");
  if (slash != std::string::npos) stem.erase(0, slash + 1);
  const std::size_t dot = stem.rfind('.');
  // A leading dot is kept: ".edi" stays ".edi", while "a.b.edi" becomes "a.b".
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  return stem;
}

}  // namespace orvika
