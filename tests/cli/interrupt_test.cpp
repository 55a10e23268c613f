// Ctrl-C on a terminal, as a user presses it: orvika-cli runs on a pseudo
// terminal, inverts a sounding long enough to take minutes, shows its
// progress line, and the terminal's interrupt character ends it at once,
// with no file half written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures.h"

namespace {

// "s12.mtx": written by append, as GCC 12 at -O3 warns of an overlapping
// copy in a literal + std::string.
std::string StationName(int k) {
  std::string name(1, 's');
  name.append(std::to_string(k)).append(".mtx");
  return name;
}

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Reads what the program writes to the terminal until Text appears or the
// deadline passes; the text read so far.
std::string ReadUntil(int master, const std::string &text, Clock::time_point deadline) {
  std::string seen;
  while (seen.find(text) == std::string::npos && Clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return seen;
}

// Waits for the child up to the deadline; -1 while it still runs.
int WaitFor(pid_t child, Clock::time_point deadline) {
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    usleep(20000);
  }
  return -1;
}

// Types the terminal's interrupt character and waits for the child: its
// status, or -1 (after killing it) when it went on.
int InterruptAndWait(int master, pid_t child) {
  // The terminal turns its interrupt character into SIGINT for the program.
  termios modes{};
  if (tcgetattr(master, &modes) != 0) return -1;
  const char interrupt = static_cast<char>(modes.c_cc[VINTR]);
  if (write(master, &interrupt, 1) != 1) return -1;
  // Far less than the work left; a program that went on would still be running.
  int status = WaitFor(child, Clock::now() + std::chrono::seconds(20));
  if (status == -1) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "orvika-cli went on after Ctrl-C";
    return -1;
  }
  return status;
}

TEST(CtrlC, StopsALongInversionAtOnceAndWritesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("orvika_interrupt_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path sounding = dir / "long.txt";
  const fs::path model = dir / "model.csv";
  {
    // 4000 points: fifty steps take minutes, a step seconds, here; Ctrl-C
    // comes within milliseconds of the first progress line.
    constexpr int n = 4000;
    std::ofstream out(sounding);
    out << orvika::fixtures::SoundingFileText(orvika::fixtures::SoundingOf(
        n, [](int i) { return std::pow(10.0, -3.0 + 6.0 * (i - 1) / (n - 1)); },
        [](int i) { return 100.0 * std::pow(10.0, 0.3 * std::sin(i * 0.002)); }));
  }

  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    execl(ORVIKA_CLI_PROGRAM, "orvika-cli", "invert", sounding.c_str(), "--steps", "50", "--max-points", "4000",
          "--model-out", model.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }

  const std::string shown = ReadUntil(master, "(Ctrl-C stops)", Clock::now() + std::chrono::seconds(60));
  // The line names the start, or a step where a fast machine took less than
  // the second the line waits for over the start.
  EXPECT_TRUE(shown.find("starting on 4000 points ... ") != std::string::npos ||
              shown.find(" of 50 ... ") != std::string::npos)
      << shown;

  const int status = InterruptAndWait(master, child);
  if (status != -1) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  }
  close(master);

  // Nothing was written, not even a temporary file beside the model's name.
  std::size_t files = 0;
  for (const auto &entry : fs::directory_iterator(dir)) files += entry.path() != sounding ? 1 : 0;
  EXPECT_EQ(files, 0u);
  fs::remove_all(dir);
}

// The ensemble stops its chains at the first Ctrl-C and writes the models
// kept so far, complete, with status 130.
TEST(CtrlC, StopsAnEnsembleAndWritesWhatItKept) {
  const fs::path dir = fs::temp_directory_path() / ("orvika_interrupt_ensemble_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path sounding = dir / "s.txt";
  const fs::path table = dir / "band.csv";
  {
    std::ofstream out(sounding);
    out << orvika::fixtures::SoundingFileText(orvika::fixtures::SoundingOf(
        20, [](int i) { return std::pow(10.0, -2.0 + 0.25 * i); }, [](int i) { return 50.0 + 5.0 * i; }));
  }
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    // Hours of work: only Ctrl-C ends it in time.
    execl(ORVIKA_CLI_PROGRAM, "orvika-cli", "ensemble", sounding.c_str(), "--iterations", "20000000", "--chains", "1",
          "--burn-in", "0", "--thin", "100", "--out", table.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  const std::string shown = ReadUntil(master, "iterations", Clock::now() + std::chrono::seconds(60));
  EXPECT_NE(shown.find("iterations  elapsed"), std::string::npos) << shown;
  const int status = InterruptAndWait(master, child);
  if (status != -1) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  }
  close(master);
  std::ifstream in(table);
  std::string header, row;
  std::getline(in, header);
  EXPECT_EQ(header, "depth_m,p5,p50,p95,mean,interface_probability");
  EXPECT_TRUE(std::getline(in, row) && !row.empty());
  fs::remove_all(dir);
}

// SIGTERM while a survey writes its table: the run ends by the signal and
// leaves no NAME.tmpNNN beside the target. The survey holds its temporary
// from the start; the signal goes as soon as it is seen, and the survey is
// made longer until the signal finds it still running.
TEST(Interrupt, SigtermLeavesNoTemporary) {
  const fs::path dir = fs::temp_directory_path() / "orvika_sigterm_temporary";
  bool killed = false;
  for (int stations = 64; stations <= 16384 && !killed; stations *= 4) {
    fs::remove_all(dir);
    fs::create_directories(dir / "in");
    for (int k = 0; k < stations; ++k)
      std::ofstream(dir / "in" / StationName(k))
          << "6\n0.01 100 0.05\n0.1 120 0.05\n1 150 0.05\n10 120 0.05\n100 90 0.05\n1000 80 0.05\n";
    const fs::path out = dir / "table.csv";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(ORVIKA_CLI_PROGRAM, "orvika-cli", "survey", (dir / "in").c_str(), "--jobs", "1", "--out", out.c_str(),
            static_cast<char *>(nullptr));
      _exit(127);
    }
    const auto temporaries = [&] {
      int n = 0;
      for (const auto &e : fs::directory_iterator(dir))
        n += e.path().filename().string().rfind("table.csv.tmp", 0) == 0;
      return n;
    };
    int status = 0;
    bool done = false;
    while (!done && temporaries() == 0) {
      done = waitpid(child, &status, WNOHANG) == child;
      if (!done) usleep(1000);
    }
    if (!done) {
      kill(child, SIGTERM);
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    // Whichever way it ended, no temporary is left; a table in place means
    // the run had finished before the signal came, and a longer one follows.
    EXPECT_EQ(temporaries(), 0) << stations << " stations";
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM && !fs::exists(out);
  }
  EXPECT_TRUE(killed) << "no survey was long enough to be stopped";
  fs::remove_all(dir);
}

// CPU seconds the process has used, from /proc; -1 when it cannot be read.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state, then fields 4..13; utime and stime are 14 and 15.
  for (int k = 3; k <= 13; ++k) fields >> field;
  double user = 0, system = 0;
  if (!(fields >> user >> system)) return -1.0;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A sounding of n points, periods 1e-3 to 1e3 s, with phases; with
// scatter, a curve no layered earth fits exactly (for the methods that
// fit any data), else a smooth one the teaching inversion takes.
void WriteLongSounding(const fs::path &path, int n, bool scatter) {
  std::ofstream out(path);
  out.precision(17);
  out << n << "\n";
  for (int i = 1; i <= n; ++i) {
    const double wobble = scatter ? 0.02 * std::sin(i * 1.7) : 0.0;
    out << std::pow(10.0, -3.0 + 6.0 * (i - 1) / (n - 1)) << " "
        << 100.0 * std::pow(10.0, 0.3 * std::sin(i * 0.002)) * (1.0 + wobble) << " 0.05 "
        << 45.0 + 20.0 * wobble + 5.0 * std::cos(i * 0.002) << " 1\n";
  }
}

struct TLongCommand {
  const char *Name;
  std::vector<std::string> Args;  // SOUNDING, SMOOTH, LARGE and FOLDER stand for the test's files
  bool Guarded;                   // stops on its own and exits 130 (else SIGINT ends it)
};

std::string LongCommandName(const ::testing::TestParamInfo<TLongCommand> &c) { return c.param.Name; }

class CtrlCStops : public ::testing::TestWithParam<TLongCommand> {};

// Each long command, once it is working (it has used a third of a second
// of CPU, whatever the machine's speed), stops within a few seconds of
// Ctrl-C; the time is printed.
TEST_P(CtrlCStops, WithinAFewSeconds) {
  const fs::path dir = fs::temp_directory_path() / ("orvika_interrupt_" + std::string(GetParam().Name) + "_" +
                                                    std::to_string(getpid()));
  fs::create_directories(dir / "stations");
  WriteLongSounding(dir / "long.mtx", 5000, true);
  WriteLongSounding(dir / "smooth.mtx", 4000, false);
  WriteLongSounding(dir / "large.mtx", 20000, true);
  for (int k = 0; k < 40; ++k) WriteLongSounding(dir / "stations" / StationName(k), 1000, false);
  std::vector<std::string> args{"orvika-cli"};
  for (const std::string &a : GetParam().Args)
    args.push_back(a == "SOUNDING"  ? (dir / "long.mtx").string()
                   : a == "SMOOTH" ? (dir / "smooth.mtx").string()
                   : a == "LARGE"  ? (dir / "large.mtx").string()
                   : a == "FOLDER" ? (dir / "stations").string()
                                   : a);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    execv(ORVIKA_CLI_PROGRAM, argv.data());
    _exit(127);
  }
  // Drain what it shows while it works, so it never blocks on the terminal.
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  int status = 0;
  bool ended = false;
  while (!(ended = waitpid(child, &status, WNOHANG) == child) && CpuSeconds(child) < 0.35 && Clock::now() < deadline)
    ReadUntil(master, "\x01", Clock::now() + std::chrono::milliseconds(20));
  if (ended) close(master);
  ASSERT_FALSE(ended) << "the command ended before Ctrl-C: too small a workload (status " << status << ")";
  termios modes{};
  ASSERT_EQ(tcgetattr(master, &modes), 0);
  const char interrupt = static_cast<char>(modes.c_cc[VINTR]);
  const auto sent = Clock::now();
  ASSERT_EQ(write(master, &interrupt, 1), 1);
  // What it writes after Ctrl-C (a survey's table of the stations done) is
  // read on, so that it never waits on a full terminal.
  const auto limit = sent + std::chrono::seconds(20);
  while (!(ended = waitpid(child, &status, WNOHANG) == child) && Clock::now() < limit)
    ReadUntil(master, "\x01", Clock::now() + std::chrono::milliseconds(10));
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  close(master);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    status = -1;
  }
  std::printf("%s: stopped %.0f ms after Ctrl-C\n", GetParam().Name, seconds * 1000.0);
  if (status != -1) {
    if (GetParam().Guarded)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  }
  EXPECT_LT(seconds, 5.0);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    LongCommands, CtrlCStops,
    ::testing::Values(
        TLongCommand{"occam", {"occam", "SOUNDING", "--layers", "500", "--max-iterations", "1000"}, false},
        TLongCommand{"dplus", {"dplus", "LARGE", "--max-points", "20000"}, false},
        TLongCommand{"invert", {"invert", "SMOOTH", "--steps", "50", "--max-points", "4000"}, false},
        TLongCommand{"ensemble", {"ensemble", "SOUNDING", "--iterations", "100000000", "--thin", "100000", "--max-points", "5000"}, true},
        TLongCommand{"survey", {"survey", "FOLDER", "--steps", "50", "--jobs", "2"}, true},
        // 100 layers: the smooth model looks at Ctrl-C between its solves, and one
        // solve of 500 layers over 1000 points takes longer than the limit in
        // an unoptimised sanitizer build.
        TLongCommand{"survey_occam", {"survey", "FOLDER", "--method", "occam", "--layers", "100", "--jobs", "2"}, true},
        TLongCommand{"survey_ensemble",
                     {"survey", "FOLDER", "--method", "ensemble", "--iterations", "100000000", "--thin", "100000",
                      "--jobs", "2"},
                     true}),
    LongCommandName);

}  // namespace
