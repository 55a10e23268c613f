#include "core/formats/soundingfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <future>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/method/example.h"
#include "core/formats/filebytes.h"
#include "core/method/inversion.h"
#include "core/base/mathutil.h"
#include "core/base/numtext.h"
#include "tests/fixtures.h"

namespace orvika {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

const std::string NotesSample = orvika::fixtures::NotesSample;

class SoundingFileTest : public ::testing::Test {
 protected:
  // The test's name is part of the folder name, so two tests of this fixture do not meet in one
  // folder. Clearing it first removes what an interrupted run may have left, which would otherwise
  // mix with the new files.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orvika-sounding-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps CR, LF and Ctrl-Z exactly as the test spells them. The unnamed stream is
  // destroyed at the end of its statement, so the bytes are flushed and the file closed before the
  // path is returned.
  std::string Write(const std::string &name, const std::string &bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  TReadResult Read(const std::string &bytes) { return ReadSoundingFile(Write("sounding.mtx", bytes)); }

  fs::path dir_;
};

// The expected arrays carry the filler at element 0, so an array of three elements stands for two
// points.
struct AcceptCase {
  const char *what;
  std::string bytes;
  DArray period;  // 1..n
  DArray rho;
  DArray error;
};

TEST_F(SoundingFileTest, AcceptedFilesGiveTheirPoints) {
  const DArray p2 = {0, 0.1, 1};
  const DArray r2 = {0, 10, 20};
  const DArray e2 = {0, 0.05, 0.05};
  const AcceptCase cases[] = {
      {"count with a word, remark columns", "2 points\n0.1 10 0.05 first\n1 20 0.05 second remark\n", p2, r2, e2},
      {"numbers on separate lines", "2\n0.1\n10\n0.05\n1\n20\n0.05\n", p2, r2, e2},
      {"tabs", "2\t\n0.1\t10\t0.05\n1\t20\t0.05\n", p2, r2, e2},
      {"blank lines", "\n\n2\n\n0.1 10 0.05\n\n\n1 20 0.05\n\n", p2, r2, e2},
      {"more points than the count", "2\n0.1 10 0.05\n1 20 0.05\n10 30 0.05\nnot even numbers\n", p2, r2, e2},
      {"no final line break", "2\n0.1 10 0.05\n1 20 0.05", p2, r2, e2},
      {"CR only", "2\r0.1 10 0.05 a\r1 20 0.05 b\r", p2, r2, e2},
      {"CR LF", "2 x\r\n0.1 10 0.05 a\r\n1 20 0.05 b\r\n", p2, r2, e2},
      {"control bytes separate", "2\x01\n0.1\x0b"s + "10\0"s + "0.05\n1\f20\x1f" + "0.05", p2, r2, e2},
      {"Ctrl-Z after the data", "2\n0.1 10 0.05\n1 20 0.05\n\x1A" "garbage", p2, r2, e2},
      {"the count line's rest is dropped", "2 5 50 0.5\n0.1 10 0.05\n1 20 0.05\n", p2, r2, e2},
      {"a point line's rest is dropped", "2\n0.1 10 0.05 7 70 0.07\n1 20 0.05\n", p2, r2, e2},
      {"hexadecimal count $", "$2\n0.1 10 0.05\n1 20 0.05\n", p2, r2, e2},
      {"hexadecimal count x", "x2\n0.1 10 0.05\n1 20 0.05\n", p2, r2, e2},
      {"hexadecimal count 0x", "0x2\n0.1 10 0.05\n1 20 0.05\n", p2, r2, e2},
      {"binary count", "%10\n0.1 10 0.05\n1 20 0.05\n", p2, r2, e2},
      {"octal count", "&2\n0.1 10 0.05\n1 20 0.05\n", p2, r2, e2},
      {"signed numbers", "+2\n+0.1 1e+1 -0.05\n1 +20 0.05\n", p2, r2, {0, -0.05, 0.05}},
      {"number forms", "2\n1e-3 .5 5.\n1E2 20. .05\n", {0, 1e-3, 100}, {0, 0.5, 20}, {0, 5, 0.05}},
      {"last error missing after a space", "2\n0.1 10 0.05\n1 20 ", p2, r2, {0, 0.05, 0}},
      {"last error missing after line breaks", "2\n0.1 10 0.05\n1 20\n\n", p2, r2, {0, 0.05, 0}},
      {"one point", "1\n0.1 10 0.05\n", {0, 0.1}, {0, 10}, {0, 0.05}},
  };
  for (const AcceptCase &c : cases) {
    const TReadResult result = Read(c.bytes);
    ASSERT_EQ(result.Status, TReadStatus::Ok) << c.what << ": " << result.Refusal.Reason;
    EXPECT_EQ(result.Data.Count, static_cast<std::int32_t>(c.period.size()) - 1) << c.what;
    EXPECT_EQ(DArray(result.Data.Period.begin() + 1, result.Data.Period.end()),
              DArray(c.period.begin() + 1, c.period.end()))
        << c.what;
    EXPECT_EQ(DArray(result.Data.RhoApp.begin() + 1, result.Data.RhoApp.end()), DArray(c.rho.begin() + 1, c.rho.end()))
        << c.what;
    EXPECT_EQ(DArray(result.Data.Error.begin() + 1, result.Data.Error.end()), DArray(c.error.begin() + 1, c.error.end()))
        << c.what;
  }
}

// A point line's fourth and fifth numbers are its phase and phase error
// only when both are numbers within their ranges; anything else after the
// third number stays a remark, as in files written before phases were read.
TEST_F(SoundingFileTest, PhaseColumnsAreKeptOnlyAsTwoNumbers) {
  struct TCase {
    const char *what;
    std::string line;  // point 1 of a one-point file
    double phase;      // NaN: no phase
    double phaseError;
  };
  const TCase cases[] = {
      {"phase and error", "0.1 10 0.05 47.5 1.2", 47.5, 1.2},
      {"followed by a remark", "0.1 10 0.05 47.5 1.2 from site 7", 47.5, 1.2},
      {"tabs and CR LF", "0.1\t10\t0.05\t30\t2\r", 30.0, 2.0},
      {"exponents and signs", "0.1 10 0.05 -1.35e2 +5E-1", -135.0, 0.5},
      {"the range's ends", "0.1 10 0.05 180 0", 180.0, 0.0},
      {"only three numbers", "0.1 10 0.05", NAN, NAN},
      {"a fourth number alone", "0.1 10 0.05 45", NAN, NAN},
      {"a number and a word", "0.1 10 0.05 45 deg", NAN, NAN},
      {"a word first", "0.1 10 0.05 remark 45 2", NAN, NAN},
      {"a unit against the number", "0.1 10 0.05 45deg 2", NAN, NAN},
      {"a decimal comma", "0.1 10 0.05 45,5 2", NAN, NAN},
      {"phase beyond half a turn", "0.1 10 0.05 270 2", NAN, NAN},
      {"negative error", "0.1 10 0.05 45 -2", NAN, NAN},
      {"error beyond half a turn", "0.1 10 0.05 45 200", NAN, NAN},
      {"not a number text", "0.1 10 0.05 nan nan", NAN, NAN},
  };
  for (const TCase &c : cases) {
    const TReadResult result = ParseSounding("1\n" + c.line + "\n");
    ASSERT_EQ(result.Status, TReadStatus::Ok) << c.what << ": " << result.Refusal.Reason;
    EXPECT_EQ(result.Data.Error[1], 0.05) << c.what;
    if (std::isnan(c.phase)) {
      // A sounding without phases holds none at all.
      EXPECT_TRUE(result.Data.Phase.empty()) << c.what;
      EXPECT_TRUE(result.Data.PhaseError.empty()) << c.what;
    } else {
      ASSERT_EQ(result.Data.Phase.size(), 2u) << c.what;
      EXPECT_EQ(result.Data.Phase[1], c.phase) << c.what;
      EXPECT_EQ(result.Data.PhaseError[1], c.phaseError) << c.what;
    }
  }
}

// Points without phase between points with one read as NaN; numbers on the
// next line are the next point, never this point's phase; and the phases
// reach the workspace.
TEST_F(SoundingFileTest, PhasesStayWithTheirPointsAndReachTheWorkspace) {
  const TReadResult result = ParseSounding(
      "4 points\n"
      "0.1 10 0.05 50 1\n"
      "1 20 0.05 remark 60 1\n"
      "10\n30\n0.05\n"  // point 3 on three lines: the next line is point 4
      "70 1 0.05 45 2 extra\n");
  ASSERT_EQ(result.Status, TReadStatus::Ok) << result.Refusal.Reason;
  EXPECT_EQ(result.Data.Period[4], 70.0);
  EXPECT_EQ(result.Data.Phase[1], 50.0);
  EXPECT_TRUE(std::isnan(result.Data.Phase[2]));
  EXPECT_TRUE(std::isnan(result.Data.Phase[3]));
  EXPECT_EQ(result.Data.Phase[4], 45.0);
  EXPECT_EQ(result.Data.PhaseError[4], 2.0);

  TWorkspace ws;
  InstallSounding(ws, result.Data);
  EXPECT_EQ(ws.SoundingPhase[1], 50.0);
  EXPECT_EQ(ws.SoundingPhaseError[1], 1.0);
  EXPECT_TRUE(std::isnan(ws.SoundingPhase[2]));
  EXPECT_EQ(ws.SoundingPhase[4], 45.0);
}

struct RejectCase {
  const char *what;
  std::string bytes;
  const char *reason;
};

TEST_F(SoundingFileTest, RefusedFilesSayWhy) {
  const RejectCase cases[] = {
      {"fewer points than the count", "3\n0.1 10 0.05\n1 20 0.05\n", "The file ends before point 3"},
      {"ends right after the last resistivity", "2\n0.1 10 0.05\n1 20", "The file ends within point 2"},
      {"ends before the last resistivity", "2\n0.1 10 0.05\n1 ", "The file ends within point 2"},
      {"Ctrl-Z where the last error stands", "2\n0.1 10 0.05\n1 20 \x1A", "The file ends within point 2"},
      {"Ctrl-Z inside the data", "2\n0.1 10 0.05\n\x1A" "1 20 0.05\n", "The file ends before point 2"},
      // Point 1 takes its error from the next line and drops the rest of it.
      {"missing error inside the file", "2\n0.1 10\n1 20 0.05\n", "The file ends before point 2"},
      {"decimal comma", "1\n0,1 10 0.05\n", "Point 1: \"0,1\" is not a number"},
      {"exponent without digits", "1\n1e 10 0.05\n", "Point 1: \"1e\" is not a number"},
      {"unit against the number", "2\n0.1 10 0.05\n1 5ohm 0.05\n", "Point 2: \"5ohm\" is not a number"},
      {"no-break space after a number", "1\n0.1 10 0.05\xC2\xA0\n", "Point 1: \"0.05\xC2\xA0\" is not a number"},
      {"out of range", "1\n0.1 1e999 0.05\n", "Point 1: \"1e999\" is not a number"},
      {"count with a decimal point", "3.0\n0.1 10 0.05\n", "The point count \"3.0\" is not a whole number"},
      {"count beyond 32 bits", "2147483648\n0.1 10 0.05\n", "The point count \"2147483648\" is not a whole number"},
      {"count below one", "-1\n0.1 10 0.05\n", "The point count must be at least 1, not -1"},
      {"count zero", "0\n", "The point count must be at least 1, not 0"},
      // Whatever no reader recognises ends here (a link to any file in a
      // survey's folder): its kind is said, its content never quoted.
      {"a text file", "root:x:0:0:root:/root:/bin/bash\n", "Not a sounding file: it begins with a word, where a sounding file begins with its point count"},
      {"a binary file", "\x7f" "ELF\x02\x01\x01\n", "Not a sounding file: it begins with binary data, where a sounding file begins with its point count"},
      {"a name with an escape", "\x1b[31m=cmd\n", "Not a sounding file: it begins with binary data, where a sounding file begins with its point count"},
      {"empty file", "", "The file holds no points"},
      {"only separators", " \r\n\t\n", "The file holds no points"},
      {"Ctrl-Z first", "\x1A" "1\n0.1 10 0.05\n", "The file holds no points"},
      {"huge count", "2000000000\n0.1 10 0.05\n1 20 0.05\n10 30 0.05\n", "The file ends before point 4"},
      {"zero period", "2\n0.1 10 0.05\n0 20 0.05\n", "Point 2: the period must be positive"},
      {"negative period", "1\n-0.1 10 0.05\n", "Point 1: the period must be positive"},
      {"zero resistivity", "2\n0.1 10 0.05\n1 0 0.05\n", "Point 2: the apparent resistivity must be positive"},
      {"negative resistivity", "1\n0.1 -10 0.05\n", "Point 1: the apparent resistivity must be positive"},
      {"equal periods", "3\n0.1 10 0.05\n1 20 0.05\n1.0 30 0.05\n", "Points 2 and 3 have the same period"},
  };
  for (const RejectCase &c : cases) {
    const TReadResult result = Read(c.bytes);
    EXPECT_EQ(result.Status, TReadStatus::Unreadable) << c.what;
    EXPECT_EQ(result.Refusal.Reason, c.reason) << c.what;
  }
}

TEST_F(SoundingFileTest, ValuesOutsideTheDomainRefuseTheFileWithTheirLine) {
  struct TCase {
    const char *what;
    std::string bytes;
    const char *reason;
  };
  const TCase cases[] = {
      {"tiny period", "2\n0.1 10 0.05\n1e-300 20 0.05\n",
       "Line 3: the period 1E-300 is outside the range from 1E-8 to 1E8 s"},
      {"huge period", "1\n1e300 10 0.05\n", "Line 2: the period 1E300 is outside the range from 1E-8 to 1E8 s"},
      {"huge resistivity", "1\n0.1 1.5e308 0.05\n",
       "Line 2: the apparent resistivity 1.5E308 is outside the range from 1E-8 to 1E12 ohm.m"},
      {"denormal resistivity", "1\n0.1 4.9e-324 0.05\n",
       "Line 2: the apparent resistivity 5E-324 is outside the range from 1E-8 to 1E12 ohm.m"},
      {"huge error", "1\n0.1 10 -1e20\n", "Line 2: the error -1E20 is outside the range from -1E12 to 1E12"},
      // Lines count at LF, CR LF and a lone CR alike, blank lines included.
      {"line ends of every kind", "3\r\n0.1 10 0.05\r\r\n1 20 0.05\n\n10 2e12 0.05\n",
       "Line 6: the apparent resistivity 2E12 is outside the range from 1E-8 to 1E12 ohm.m"},
      {"a point over two lines", "1\n0.1\n1e13 0\n",
       "Line 3: the apparent resistivity 1E13 is outside the range from 1E-8 to 1E12 ohm.m"},
  };
  for (const TCase &c : cases) {
    const TReadResult result = Read(c.bytes);
    EXPECT_EQ(result.Status, TReadStatus::Unreadable) << c.what;
    EXPECT_EQ(result.Refusal.Reason, c.reason) << c.what;
  }
  // The bounds themselves are read.
  EXPECT_EQ(Read("2\n1e-8 1e-8 -1e12\n1e8 1e12 1e12\n").Status, TReadStatus::Ok);
}

TEST_F(SoundingFileTest, LongTokensAreShortenedInTheReason) {
  const TReadResult result = Read("1\n" + std::string(500, '7') + "x 10 0.05\n");
  EXPECT_EQ(result.Refusal.Reason, "Point 1: \"" + std::string(24, '7') + "...\" is not a number");
}

TEST_F(SoundingFileTest, UnopenableFilesCarryTheSystemMessage) {
  const TReadResult missing = ReadSoundingFile((dir_ / "absent.mtx").string());
  EXPECT_EQ(missing.Status, TReadStatus::CannotOpen);
  EXPECT_EQ(missing.Refusal.Reason, std::strerror(ENOENT));
  const TReadResult directory = ReadSoundingFile(dir_.string());
  EXPECT_EQ(directory.Status, TReadStatus::CannotOpen);
  EXPECT_EQ(directory.Refusal.Reason, std::strerror(EISDIR));
  const std::string withNul = Write("a.mtx", "1\n1 1 0\n") + "\0.ignored"s;
  EXPECT_EQ(ReadSoundingFile(withNul).Status, TReadStatus::CannotOpen);
}

TEST_F(SoundingFileTest, AFileThatNeverEndsIsRefusedUnread) {
  // Chosen by mistake, /dev/zero once read until the memory ran out, and
  // later up to the ceiling on every survey thread at once.
  const TReadResult endless = ReadSoundingFile("/dev/zero");
  EXPECT_EQ(endless.Status, TReadStatus::CannotOpen);
  EXPECT_EQ(endless.Refusal.Reason, NotARegularFile);

  // Exactly at a ceiling the bytes are read; one more is refused.
  const std::string text = "1\n0.1 10 0.05\n";
  const std::string path = Write("one.mtx", text);
  const TFileBytes whole = ReadRegularFileBytes(path, text.size());
  EXPECT_FALSE(whole.Refusal);
  EXPECT_EQ(whole.Bytes, text);
  const TFileBytes cut = ReadRegularFileBytes(path, text.size() - 1);
  EXPECT_TRUE(cut.Refusal);
  EXPECT_EQ(cut.Bytes, "");
  EXPECT_EQ(cut.Refusal.Reason, FileTooLarge);
}

// A unix socket bound at path (its descriptor left open for the test's life).
int BindSocket(const std::string &path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? fd : -1;
}

TEST_F(SoundingFileTest, DevicesPipesAndSocketsAreRefusedWithoutWaiting) {
  // A named pipe with no writer once held the reader for good; a link to a
  // device reads as the device does.
  const std::string fifo = (dir_ / "pipe.mtx").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.mtx");
  fs::create_symlink(fifo, dir_ / "to-pipe.mtx");
  const std::string socketPath = (dir_ / "s.mtx").string();
  const int socketFd = BindSocket(socketPath);
  for (const std::string &path : {fifo, (dir_ / "zero.mtx").string(), (dir_ / "to-pipe.mtx").string(),
                                  std::string("/dev/null"), std::string("/dev/zero"), socketPath}) {
    if (path == socketPath && socketFd < 0) continue;  // no unix sockets here
    auto read = std::async(std::launch::async, [path] { return ReadSoundingFile(path); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Free the reader so the test ends, then fail.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << path << " held the reader";
      continue;
    }
    const TReadResult r = read.get();
    EXPECT_EQ(r.Status, TReadStatus::CannotOpen) << path;
    EXPECT_EQ(r.Refusal.Reason, NotARegularFile) << path;
  }
  if (socketFd >= 0) ::close(socketFd);
  // A link to a regular file reads as the file.
  Write("real.mtx", "1\n0.1 10 0.05\n");
  fs::create_symlink(dir_ / "real.mtx", dir_ / "link.mtx");
  EXPECT_EQ(ReadSoundingFile((dir_ / "link.mtx").string()).Status, TReadStatus::Ok);
}

TEST_F(SoundingFileTest, LongPathIsUsedWhole) {
  // A path cut after 255 characters would name the shorter file here.
  const fs::path folder = dir_ / std::string(200, 'd');
  fs::create_directories(folder);
  const fs::path longName = folder / (std::string(150, 'f') + ".mtx");
  ASSERT_GT(longName.string().size(), 255u);
  const fs::path cutName = longName.string().substr(0, 255);
  // The decoy holds one point and the real file two, so the count tells which of them was opened.
  std::ofstream(cutName, std::ios::binary) << "1\n5 5 0.05\n";
  std::ofstream(longName, std::ios::binary) << "2\n0.1 10 0.05\n1 20 0.05\n";
  const TReadResult result = ReadSoundingFile(longName.string());
  ASSERT_EQ(result.Status, TReadStatus::Ok);
  EXPECT_EQ(result.Data.Count, 2);
}

TEST_F(SoundingFileTest, InstallingTheNotesSample) {
  const TReadResult read = Read(NotesSample);
  ASSERT_EQ(read.Status, TReadStatus::Ok);
  TWorkspace ws;
  // The example is loaded and started first so that the workspace already has a subset and a
  // model; on an empty workspace the comparisons with the copy at the end would prove nothing.
  LoadExampleAndStart(ws);
  const TWorkspace before = ws;
  const TInstallResult installed = InstallSounding(ws, read.Data);

  EXPECT_EQ(ws.SoundingCount, 7);
  EXPECT_EQ(ws.PointIncluded, (IArray{0, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(ws.PointNumber, (IArray{0, 1, 2, 3, 4, 5, 6, 7}));
  // A log period of -1 is the base-10 logarithm of 0.1 s.
  EXPECT_EQ(ws.SoundingLogPeriod[3], -1.0);
  EXPECT_EQ(ws.SoundingLogRhoApp[4], Log10(33.87));
  ASSERT_EQ(ws.Depth.size(), 8u);
  EXPECT_NEAR(ws.Depth[1], 110.5, 0.05);
  EXPECT_NEAR(ws.Depth[7], 181300.0, 50.0);
  EXPECT_TRUE(installed.Invertible);
  EXPECT_EQ(FormatFloat("%6.4f", installed.YMin), "1.2298");
  EXPECT_EQ(FormatFloat("%6.4f", installed.YMax), "2.7285");
  // The slider works in steps of a twentieth of a decade: 1.2298 * 20 = 24.6 rounds to 25 and
  // 2.7285 * 20 = 54.6 to 55. A tenth of the 30 steps between them is 3, which gives 28.
  const std::int64_t sliderMin = RoundHalfEven(installed.YMin * 20.0L);
  const std::int64_t sliderMax = RoundHalfEven(installed.YMax * 20.0L);
  EXPECT_EQ(sliderMin, 25);
  EXPECT_EQ(sliderMax, 55);
  EXPECT_EQ(sliderMin + RoundHalfEven((sliderMax - sliderMin) * 0.1L), 28);
  // V lies nine tenths of the way up the range: 1.2298 + 1.4987 * 0.9 = 2.5786, and ten to that
  // power is about 379. The expression works in long double and rounds to double once at the end;
  // rounding in between could miss the exact equality by the last bit.
  EXPECT_EQ(installed.V, static_cast<double>(installed.YMin + (installed.YMax - static_cast<long double>(installed.YMin)) * 0.9L));
  EXPECT_EQ(ws.InitialRho, Power10(installed.V));
  EXPECT_EQ(FormatFloat("%5.0f", ws.InitialRho), "  379");

  // Seven points have six slopes between them, and the seventh element is the filler at index 0.
  EXPECT_EQ(ws.Slope.size(), 7u);
  EXPECT_EQ(installed.Slopes.Count, 6);
  // The first two points are one decade of period apart, so the divisor is 1 and the slope is
  // simply the difference of the log resistivities.
  EXPECT_EQ(ws.Slope[1], static_cast<double>((static_cast<long double>(Log10(112.1)) - Log10(99.61)) / 1.0L));
  EXPECT_FALSE(ws.StepReady);
  // The subset and the model stay as the last start left them.
  EXPECT_EQ(ws.SubsetCount, before.SubsetCount);
  EXPECT_EQ(ws.Period, before.Period);
  EXPECT_EQ(ws.ModelRho, before.ModelRho);
  EXPECT_EQ(ws.CalcRhoApp, before.CalcRhoApp);
  EXPECT_EQ(ws.LayerCount, before.LayerCount);
}

TEST_F(SoundingFileTest, ANewSoundingHasHadNoSteps) {
  const TReadResult read = Read(NotesSample);
  ASSERT_EQ(read.Status, TReadStatus::Ok);
  TWorkspace ws;
  LoadExampleAndStart(ws);
  // The steps come before the install because a workspace that had not stepped could show a count
  // of 0 without any reset.
  ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  InstallSounding(ws, read.Data);
  EXPECT_EQ(ws.IterationCount, 0);
}

TEST_F(SoundingFileTest, IncludeFlagsUseAStrictLimit) {
  const TReadResult read = Read("4\n0.1 10 0.1\n1 20 0.0999\n10 30 0\n100 40 5\n");
  ASSERT_EQ(read.Status, TReadStatus::Ok);
  TWorkspace ws;
  InstallSounding(ws, read.Data);
  // The errors are 0.1, 0.0999, 0 and 5. An error equal to 0.1 already excludes its point, so
  // points 2 and 3 stay in and points 1 and 4 are left out.
  EXPECT_EQ(ws.PointIncluded, (IArray{0, 0, 1, 1, 0}));
}

// The expected yMax and largest are compared exactly, so the table computes them with the same
// long double steps and a final rounding to double.
struct InstallCase {
  const char *what;
  std::string bytes;
  bool invertible;
  double yMax;
  std::int32_t slopes;
  double largest;
};

TEST_F(SoundingFileTest, InstallRangesAndInvertibilityHint) {
  // In the second case period times resistivity is 20, 20 and 160, so the first two depths
  // coincide and the sounding is marked as not invertible. Its slopes are about -1 and 2, hence
  // the largest is 2. The first case has a single slope of about -0.7, which shows that the
  // largest may be negative and does not stop at 0.
  const InstallCase cases[] = {
      // LogMax starts at 0, so the top of the range never goes below 0.3.
      {"all resistivities below 1", "2\n1 0.5 0.05\n10 0.1 0.05\n", true, 0.3, 1,
       static_cast<double>(static_cast<long double>(Log10(0.1)) - Log10(0.5))},
      // rho*T equal at points 1 and 2: no depth rise between them.
      {"equal depths", "3\n1 20 0.05\n2 10 0.05\n4 40 0.05\n", false, static_cast<double>(Log10(40) + 0.3L), 2,
       static_cast<double>((static_cast<long double>(Log10(40)) - Log10(10)) / (static_cast<long double>(Log10(4)) - Log10(2)))},
      // A single point has nothing to fall from; the largest slope stays at its seed.
      {"one point", "1\n1 20 0.05\n", true, static_cast<double>(Log10(20) + 0.3L), 0, SlopeLargestSeedAfterRead},
  };
  for (const InstallCase &c : cases) {
    const TReadResult read = Read(c.bytes);
    ASSERT_EQ(read.Status, TReadStatus::Ok) << c.what;
    TWorkspace ws;
    const TInstallResult installed = InstallSounding(ws, read.Data);
    EXPECT_EQ(installed.Invertible, c.invertible) << c.what;
    EXPECT_EQ(installed.YMax, c.yMax) << c.what;
    EXPECT_EQ(installed.Slopes.Count, c.slopes) << c.what;
    EXPECT_EQ(installed.Slopes.Largest, c.largest) << c.what;
    // The filler makes up for the missing last slope, so the array is as long as the point count;
    // one point leaves just the filler.
    EXPECT_EQ(ws.Slope.size(), static_cast<std::size_t>(read.Data.Count)) << c.what;
  }
}

}  // namespace
}  // namespace orvika
