#include "core/formats/atomicfile.h"
#include "core/formats/temporaries.h"

#include <pthread.h>
#include <csignal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace orvika {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

std::string Folder(const std::string &path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of symbolic links ends at (the path itself when it is no
// link, or names nothing yet): the file a save really replaces. Only the
// last name matters, since the rename happens in the folder that holds it.
// Empty, with the reason, for a loop or a link that cannot be read.
std::string FollowLinks(const std::string &path, std::string &reason) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat s {};
    if (::lstat(at.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return at;
    std::vector<char> text(static_cast<std::size_t>(s.st_size > 0 ? s.st_size : 255) + 1);
    const ssize_t n = ::readlink(at.c_str(), text.data(), text.size());
    if (n < 0) {
      reason = SystemReason(errno);
      return {};
    }
    if (static_cast<std::size_t>(n) >= text.size()) {  // the link changed while read
      reason = "the link " + at + " changed while it was read";
      return {};
    }
    const std::string link(text.data(), static_cast<std::size_t>(n));
    if (link.empty()) {
      reason = "the link " + at + " is empty";
      return {};
    }
    if (link.front() == '/') {
      at = link;
    } else {
      const std::string folder = Folder(at);
      at = (folder == "/" ? "" : folder) + "/" + link;
    }
  }
  reason = SystemReason(ELOOP);
  return {};
}

// Said plainly here: opening or renaming would otherwise fail with a less helpful reason.
std::string TargetProblem(const std::string &path) {
  if (path.empty()) return "no file name given";
  struct stat s {};
  if (stat(path.c_str(), &s) == 0) {
    if (S_ISDIR(s.st_mode)) return "it is a folder";
    // A disk or a partition written with a table would lose what it holds.
    if (S_ISBLK(s.st_mode)) return "it is a block device (a disk), which is never written to";
  }
  const std::string folder = Folder(path);
  if (stat(folder.c_str(), &s) != 0 && (errno == ENOENT || errno == ENOTDIR))
    return "the folder " + folder + " does not exist";
  return {};
}

// What is written to rather than replaced: a rename would put a regular file
// in the place of the device, FIFO or socket.
bool WrittenStraightThrough(const std::string &path, bool &socket) {
  struct stat s {};
  if (stat(path.c_str(), &s) != 0) return false;
  socket = S_ISSOCK(s.st_mode);
  return S_ISCHR(s.st_mode) || S_ISFIFO(s.st_mode) || socket;
}

// A socket file cannot be opened, only connected to.
int ConnectTo(const std::string &path) {
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// One write; a reader that went away (a FIFO whose reader ended, a socket
// closed) is a failure with its reason, never the signal that would end
// the program, the window included.
ssize_t WriteSome(int fd, bool socket, std::string_view bytes) {
  if (socket) return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  sigset_t brokenPipe, before, pending;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigemptyset(&pending);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  const int error = errno;
  if (n < 0 && error == EPIPE && !alreadyPending) {
    // The signal this write raised is taken here, before the mask is restored.
    const timespec now {0, 0};
    while (sigtimedwait(&brokenPipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}

}  // namespace

TAtomicFile::TAtomicFile(std::string path) : Path(std::move(path)) {
  std::string reason;
  Target = Path.empty() ? Path : FollowLinks(Path, reason);
  if (!reason.empty()) {
    Fail(reason);
    return;
  }
  if (const std::string problem = TargetProblem(Target); !problem.empty()) {
    Fail(problem);
    return;
  }
  if (!WrittenStraightThrough(Target, Socket)) {
    OpenTemporary();
    return;
  }
  Direct = true;
  // No O_CREAT and no O_TRUNC: what is there is written to, nothing made.
  Fd = Socket ? ConnectTo(Target) : ::open(Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0) {
    Fail(SystemReason(errno));
    return;
  }
  // Replaced by a regular file between the look and the opening: writing
  // into it unrenamed would leave the old file's tail.
  struct stat s {};
  if (::fstat(Fd, &s) != 0 || S_ISREG(s.st_mode)) {
    Fail("it changed while it was opened");
    Discard();
  }
}

void TAtomicFile::OpenTemporary() {
  // The target's permissions are kept; a new file gets the usual ones.
  mode_t mode = 0666;
  struct stat old {};
  const bool exists = stat(Target.c_str(), &old) == 0;
  if (exists) mode = old.st_mode & 07777;
  std::random_device seed;
  // No ending signal between the file's creation and its tracking, where
  // its handler would not yet know the file to remove.
  sigset_t ending, before;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  for (int attempt = 0; attempt < 16 && Fd < 0; ++attempt) {
    // A random suffix keeps two processes writing next to each other apart;
    // O_EXCL never follows or reuses a file someone else put there.
    Temp = Target + ".tmp" + std::to_string(seed() % 1000000000u);
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (Fd < 0 && errno != EEXIST) break;
  }
  if (Fd >= 0) Tracked = TrackTemporary(Temp);  // a signal that ends the run removes it
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (Fd < 0) {
    Temp.clear();
    Fail(SystemReason(error));
    return;
  }
  if (exists) (void)::fchmod(Fd, mode);
}

TAtomicFile::~TAtomicFile() {
  if (!Committed) Discard();
}

void TAtomicFile::Fail(const std::string &reason) {
  if (!Failure) Failure = Refuse("Cannot save " + Path + ": " + reason);
}

void TAtomicFile::Discard() {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
  if (!Temp.empty()) ::unlink(Temp.c_str());
  Temp.clear();
  ReleaseTemporary(Tracked);
  Tracked = -1;
}

void TAtomicFile::Append(std::string_view bytes) {
  if (Failure) return;
  // A write cut short (a full disk) returns a short count; the next write of
  // the rest fails and gives the system's reason.
  while (!bytes.empty()) {
    const ssize_t n = WriteSome(Fd, Socket, bytes);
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

TRefusal TAtomicFile::Commit() {
  if (Committed) return {};
  // A device, FIFO or socket has nothing to sync (EINVAL) and nothing to rename.
  if (!Failure && !Direct && ::fsync(Fd) != 0 && errno != EINVAL) Fail(SystemReason(errno));
  if (!Failure) {
    const int fd = Fd;
    Fd = -1;
    if (::close(fd) != 0) Fail(SystemReason(errno));
  }
  if (!Failure && !Direct && std::rename(Temp.c_str(), Target.c_str()) != 0)
    Fail(SystemReason(errno));
  if (Failure) {
    Discard();
    return Failure;
  }
  // Released only after the rename: a signal in between unlinks a name
  // that is no longer there, never leaves the temporary.
  ReleaseTemporary(Tracked);
  Tracked = -1;
  Temp.clear();
  Committed = true;
  return {};
}

TRefusal WriteFileAtomically(const std::string &path, std::string_view bytes) {
  TAtomicFile file(path);
  file.Append(bytes);
  return file.Commit();
}

}  // namespace orvika
