// Every test process works in a temporary folder of its own: TMPDIR points
// into a fresh folder from the first moment, before any test runs, so that
// the cases ctest runs side by side (each a process of its own) and the
// suites of two checkouts on one machine never write the same file name.
// The folder goes when the process that made it ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class TPrivateTemp {
 public:
  TPrivateTemp() : Owner(getpid()) {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvika-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;  // the tests then use the shared folder
    Path = pattern;
    setenv("TMPDIR", Path.c_str(), 1);
  }
  ~TPrivateTemp() {
    // A forked child that exits normally must not take its parent's folder.
    if (Path.empty() || getpid() != Owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TPrivateTemp(const TPrivateTemp &) = delete;
  TPrivateTemp &operator=(const TPrivateTemp &) = delete;

 private:
  pid_t Owner;
  std::string Path;
};

const TPrivateTemp PrivateTemp;

}  // namespace
