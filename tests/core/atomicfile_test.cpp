// The writer every save goes through: a regular file replaced whole, a
// device, FIFO or socket written straight through and left what it was, a
// symbolic link followed to the file it names, and a refusal that leaves
// nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/formats/atomicfile.h"
#include "tests/nulldevice.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

struct TFolder {
  TFolder() {
    std::string pattern = (fs::temp_directory_path() / "atomicfile-XXXXXX").string();
    Path = ::mkdtemp(pattern.data());
  }
  ~TFolder() { fs::remove_all(Path); }
  // The names in a folder of it, hidden ones and temporary files included.
  std::set<std::string> Names(const std::string &sub = ".") const {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(Path / sub)) names.insert(e.path().filename().string());
    return names;
  }
  std::string operator/(const std::string &name) const { return (Path / name).string(); }
  fs::path Path;
};

std::string Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

mode_t Kind(const std::string &path) {
  struct stat s {};
  EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
  return s.st_mode & S_IFMT;
}

// What a FIFO's reader gets, up to limit bytes. Opened without waiting and
// read as data comes, so that a writer which never comes (one that replaced
// the FIFO by a file) fails the test rather than hanging it.
std::string ReadFifo(const std::string &path, std::size_t limit = std::string::npos) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return text;
  char buffer[65536];
  while (text.size() < limit) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) break;
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EAGAIN)
      break;
  }
  ::close(fd);
  return text;
}

// More than a pipe's buffer holds, so the writer must wait for its reader.
std::string Large() {
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += "row " + std::to_string(i) + ",1.25,3.5\n";
  return text;
}

TEST(AtomicFile, AFifoIsWrittenToItsReaderAndStaysAFifo) {
  TFolder t;
  const std::string fifo = t / "out.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = Large();
  std::string received;
  std::thread reader([&] { received = ReadFifo(fifo); });
  const std::string error = WriteFileAtomically(fifo, text).Reason;
  reader.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
  EXPECT_EQ(Kind(fifo), S_IFIFO);
  EXPECT_EQ(t.Names(), std::set<std::string>{"out.csv"});
}

TEST(AtomicFile, AFifoWhoseReaderLeavesIsAFailureWithItsReasonNotTheEnd) {
  TFolder t;
  const std::string fifo = t / "out.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread reader([&] { ReadFifo(fifo, 1); });  // then gone, as `head -c 1` would be
  TAtomicFile file(fifo);
  ASSERT_FALSE(file.Error());
  file.Append("x");
  reader.join();
  file.Append(Large());  // the broken pipe must not end this process
  const std::string error = file.Commit().Reason;
  EXPECT_NE(error.find("Cannot save " + fifo + ": "), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(EPIPE)), std::string::npos) << error;
  EXPECT_EQ(Kind(fifo), S_IFIFO);
  EXPECT_EQ(t.Names(), std::set<std::string>{"out.csv"});
}

TEST(AtomicFile, ASocketIsWrittenToWhoeverListens) {
  TFolder t;
  const std::string path = t / "out.sock";
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  std::string received;
  std::thread listener([&] {
    pollfd ready{server, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) return;  // nobody came: the file was replaced
    const int client = ::accept(server, nullptr, nullptr);
    char buffer[65536];
    for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    ::close(client);
  });
  const std::string text = Large();
  EXPECT_FALSE(WriteFileAtomically(path, text));
  listener.join();
  ::close(server);
  EXPECT_TRUE(received == text);
  EXPECT_EQ(Kind(path), S_IFSOCK);
  EXPECT_EQ(t.Names(), std::set<std::string>{"out.sock"});
}

TEST(AtomicFile, ACharacterDeviceIsWrittenToAndStaysOne) {
  const testing::TNullDevice null;
  const std::string device = null.Path();
  ASSERT_FALSE(device.empty()) << "root could not make a device node of its own (mknod refused)";
  EXPECT_FALSE(WriteFileAtomically(device, "a,b\n1,2\n"));
  TAtomicFile streamed(device);
  streamed.Append("header\n");
  streamed.Append("row\n");
  EXPECT_FALSE(streamed.Commit());
  EXPECT_EQ(Kind(device), S_IFCHR);
  // And through a link to it, which stays the link.
  TFolder t;
  const std::string link = t / "out.csv";
  fs::create_symlink(device, link);
  EXPECT_FALSE(WriteFileAtomically(link, "x"));
  EXPECT_EQ(Kind(link), S_IFLNK);
  EXPECT_EQ(fs::read_symlink(link), device);
  EXPECT_EQ(Kind(device), S_IFCHR);
  EXPECT_EQ(t.Names(), std::set<std::string>{"out.csv"});
}

TEST(AtomicFile, ALinkIsFollowedAndItsTargetReplacedBesideItself) {
  TFolder t;
  fs::create_directory(t.Path / "data");
  fs::create_directory(t.Path / "links");
  const std::string target = t / "data/model.csv";
  Put(target, "the older, longer text\n");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  struct TCase {
    const char *What;
    std::string Link;
    std::string To;
  };
  const TCase cases[] = {
      {"relative", t / "links/relative.csv", "../data/model.csv"},
      {"absolute", t / "links/absolute.csv", target},
      {"a link to a link", t / "links/chain.csv", "relative.csv"},
  };
  for (const TCase &c : cases) fs::create_symlink(c.To, c.Link);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    const std::string text = std::string("written through the ") + c.What + " link\n";
    ASSERT_FALSE(WriteFileAtomically(c.Link, text));
    EXPECT_EQ(Read(target), text);
    EXPECT_EQ(Kind(c.Link), S_IFLNK);
    EXPECT_EQ(fs::read_symlink(c.Link), c.To);
    EXPECT_EQ(Kind(target), S_IFREG);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the target's permissions are kept";
  }
  EXPECT_EQ(t.Names("data"), std::set<std::string>{"model.csv"});
  EXPECT_EQ(t.Names("links"), (std::set<std::string>{"absolute.csv", "chain.csv", "relative.csv"}));

  // A link to nothing yet makes the file it names, and stays a link.
  const std::string dangling = t / "links/new.csv";
  fs::create_symlink("../data/new.csv", dangling);
  ASSERT_FALSE(WriteFileAtomically(dangling, "new\n"));
  EXPECT_EQ(Read(t / "data/new.csv"), "new\n");
  EXPECT_EQ(Kind(dangling), S_IFLNK);
}

TEST(AtomicFile, ARefusalSaysWhyAndLeavesNoTemporaryFile) {
  TFolder t;
  fs::create_directory(t.Path / "folder");
  fs::create_symlink("folder", t.Path / "to-folder.csv");
  fs::create_symlink("loop-b.csv", t.Path / "loop-a.csv");
  fs::create_symlink("loop-a.csv", t.Path / "loop-b.csv");
  fs::create_symlink("no/such/folder.csv", t.Path / "to-nowhere.csv");
  const std::set<std::string> before = t.Names();
  struct TCase {
    const char *What;
    std::string Path;
    std::string Reason;
  };
  const TCase cases[] = {
      {"a missing folder", t / "no/out.csv", "does not exist"},
      {"a folder named like the target", t / "folder", "it is a folder"},
      {"a link to a folder", t / "to-folder.csv", "it is a folder"},
      {"a loop of links", t / "loop-a.csv", std::strerror(ELOOP)},
      {"a link into a missing folder", t / "to-nowhere.csv", "does not exist"},
      {"no name", "", "no file name given"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    const std::string error = WriteFileAtomically(c.Path, "data").Reason;
    EXPECT_NE(error.find("Cannot save " + c.Path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    TAtomicFile streamed(c.Path);
    EXPECT_TRUE(streamed.Error());
    streamed.Append("rows");
    EXPECT_EQ(streamed.Commit().Reason, error);
  }
  EXPECT_EQ(t.Names(), before);
  EXPECT_TRUE(t.Names("folder").empty());
  // Given up half way: neither the target nor a temporary file is there.
  {
    TAtomicFile abandoned(t / "half.csv");
    abandoned.Append("half");
    abandoned.Abandon("the rest could not be made");
    EXPECT_NE(abandoned.Commit().Reason.find("the rest could not be made"), std::string::npos);
  }
  EXPECT_EQ(t.Names(), before);
}

}  // namespace
}  // namespace orvika
