// Inputs larger than the memory the machine gives end in a refusal with
// its reason, never in an abort: orvika-cli runs in a child whose address
// space is capped at 512 MiB (setrlimit), given a bomb of empty XML
// elements (small on disk, gigabytes as a parsed tree) and a sounding of a
// million points.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr rlim_t AddressSpace = rlim_t{512} << 20;

struct TLimitedRun {
  int Status = -1;  // as waitpid gives it
  std::string Err;
};

// orvika-cli with args in a child capped at AddressSpace; stdout dropped.
TLimitedRun RunLimited(const std::vector<std::string> &args, const fs::path &errFile) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{AddressSpace, AddressSpace};
    setrlimit(RLIMIT_AS, &limit);
    const int null = open("/dev/null", O_WRONLY);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char *> argv{const_cast<char *>("orvika-cli")};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(ORVIKA_CLI_PROGRAM, argv.data());
    _exit(127);
  }
  TLimitedRun run;
  waitpid(child, &run.Status, 0);
  std::ifstream in(errFile);
  run.Err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

class MemoryBound : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("orvika_memory_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "folder");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!Dir.empty()) fs::remove_all(Dir, ignored);
  }
  fs::path Dir;
};

// Refused with status 3 and a line saying why, not killed by a signal.
void ExpectRefused(const TLimitedRun &r, const std::string &why) {
  ASSERT_TRUE(WIFEXITED(r.Status)) << "ended by signal " << (WIFSIGNALED(r.Status) ? WTERMSIG(r.Status) : 0) << ": "
                                   << r.Err;
  EXPECT_EQ(WEXITSTATUS(r.Status), 3) << r.Err;
  EXPECT_NE(r.Err.find(why), std::string::npos) << r.Err;
}

TEST_F(MemoryBound, AnXmlBombIsRefusedBeforeItIsParsed) {
  // 60 MB of empty elements: 15 million of them, about a gigabyte as a tree.
  const fs::path bomb = Dir / "folder" / "bomb.xml";
  {
    std::ofstream out(bomb, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<EM_TF><Data>";
    const std::string block = [] {
      std::string b;
      for (int k = 0; k < 4096; ++k) b += "<a/>";
      return b;
    }();
    for (int k = 0; k < 15'000'000 / 4096; ++k) out << block;
    out << "</Data></EM_TF>\n";
  }
  for (const char *command : {"convert", "invert", "occam"})
    ExpectRefused(RunLimited({command, bomb.string()}, Dir / "err.txt"), "elements, more than a transfer function");
  // Two threads, each given the bomb: the station is refused, the survey ends.
  fs::copy_file(bomb, Dir / "folder" / "bomb2.xml");
  const TLimitedRun survey = RunLimited({"survey", (Dir / "folder").string(), "--jobs", "2"}, Dir / "err.txt");
  ASSERT_TRUE(WIFEXITED(survey.Status)) << survey.Err;
  EXPECT_NE(survey.Err.find("0 done, 2 refused"), std::string::npos) << survey.Err;
}

TEST_F(MemoryBound, AMillionPointsAreRefusedWithAReasonNeverAnAbort) {
  const fs::path sounding = Dir / "million.mtx";
  {
    constexpr int n = 1'000'000;
    std::FILE *out = std::fopen(sounding.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fprintf(out, "%d\n", n);
    for (int i = 0; i < n; ++i)
      std::fprintf(out, "%.17g %.17g 0.05 %.17g 1\n", std::pow(10.0, -4.0 + 8.0 * i / (n - 1)),
                   100.0 * (1.0 + 0.3 * std::sin(i * 1e-4)), 45.0 + 3.0 * std::cos(i * 1e-4));
    std::fclose(out);
  }
  // At each method's ceiling: refused before the method allocates.
  for (const char *command : {"dplus", "occam", "invert", "ensemble"})
    ExpectRefused(RunLimited({command, sounding.string()}, Dir / "err.txt"), "points are more than the");
  // The ceiling raised past what the memory holds: the allocation fails and
  // says so.
  for (const char *command : {"dplus", "occam"})
    ExpectRefused(RunLimited({command, sounding.string(), "--max-points", "2000000"}, Dir / "err.txt"),
                  "more memory than the machine gives");
}

}  // namespace
