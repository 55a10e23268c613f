// A character device a test may write to without root: /dev/null itself.
// Run as root, a writer that got it wrong would replace the machine's own
// /dev/null by a regular file, so root's tests get a node of the same
// device in a folder of their own instead.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orvika::testing {

class TNullDevice {
 public:
  TNullDevice() {
    if (::geteuid() != 0) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "null-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    Folder = pattern;
    const std::string node = Folder + "/null";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) Node = node;
  }
  ~TNullDevice() {
    std::error_code ignored;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
  }
  TNullDevice(const TNullDevice &) = delete;
  TNullDevice &operator=(const TNullDevice &) = delete;

  // Empty when root could not make its own node: the test then skips.
  std::string Path() const { return ::geteuid() != 0 ? "/dev/null" : Node; }

 private:
  std::string Folder, Node;
};

}  // namespace orvika::testing
