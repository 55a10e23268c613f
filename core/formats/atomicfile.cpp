#include "core/formats/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orvika {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

std::string Folder(const std::string &path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Said plainly here: opening or renaming would otherwise fail with a less helpful reason.
std::string TargetProblem(const std::string &path) {
  if (path.empty()) return "no file name given";
  struct stat s {};
  if (stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) return "it is a folder";
  const std::string folder = Folder(path);
  if (stat(folder.c_str(), &s) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return "the folder " + folder + " does not exist";
  return {};
}

}  // namespace

TAtomicFile::TAtomicFile(std::string path) : Path(std::move(path)) {
  if (const std::string problem = TargetProblem(Path); !problem.empty()) {
    Fail(problem);
    return;
  }
  // The target's permissions are kept; a new file gets the usual ones.
  mode_t mode = 0666;
  struct stat old {};
  if (stat(Path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  std::random_device seed;
  for (int attempt = 0; attempt < 16 && Fd < 0; ++attempt) {
    // A random suffix keeps two processes writing next to each other apart;
    // O_EXCL never follows or reuses a file someone else put there.
    Temp = Path + ".tmp" + std::to_string(seed() % 1000000000u);
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (Fd < 0 && errno != EEXIST) break;
  }
  if (Fd < 0) {
    const int error = errno;
    Temp.clear();
    Fail(SystemReason(error));
    return;
  }
  if (stat(Path.c_str(), &old) == 0) (void)::fchmod(Fd, mode);
}

TAtomicFile::~TAtomicFile() {
  if (!Committed) Discard();
}

void TAtomicFile::Fail(const std::string &reason) {
  if (Failure.empty()) Failure = "Cannot save " + Path + ": " + reason;
}

void TAtomicFile::Discard() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
  if (!Temp.empty()) ::unlink(Temp.c_str());
  Temp.clear();
}

void TAtomicFile::Append(std::string_view bytes) {
  if (!Failure.empty()) return;
  // A write cut short (a full disk) returns a short count; the next write of
  // the rest fails and gives the system's reason.
  while (!bytes.empty()) {
    const ssize_t n = ::write(Fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n < 0 ? SystemReason(errno) : "nothing could be written");
      Discard();
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TAtomicFile::Abandon(const std::string &reason) {
  Fail(reason);
  Discard();
}

std::string TAtomicFile::Commit() {
  if (Committed) return {};
  if (Failure.empty() && ::fsync(Fd) != 0 && errno != EINVAL) Fail(SystemReason(errno));
  if (Failure.empty()) {
    const int fd = Fd;
    Fd = -1;
    if (::close(fd) != 0) Fail(SystemReason(errno));
  }
  if (Failure.empty() && std::rename(Temp.c_str(), Path.c_str()) != 0) Fail(SystemReason(errno));
  if (!Failure.empty()) {
    Discard();
    return Failure;
  }
  Committed = true;
  return {};
}

std::string WriteFileAtomically(const std::string &path, std::string_view bytes) {
  TAtomicFile file(path);
  file.Append(bytes);
  return file.Commit();
}

}  // namespace orvika
