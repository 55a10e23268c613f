// orvika-cli and EDI files: convert, invert FILE.edi, forward --edi, and
// their exit codes.
#include <gtest/gtest.h>
#include "tests/cli/runcli.h"
#include "tests/casename.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "core/formats/edisounding.h"
#include "core/formats/soundingfile.h"
#include "core/formats/temfile.h"
#include "core/method/temforward.h"
#include "core/method/synthetic.h"

namespace {

using namespace orvika::testing;

// Every run gives the same path for a name, so a second write under that name replaces the first
// file. The prefix also ends up in the station name that convert reports, since the station is
// named after its file.
std::filesystem::path TempPath(const std::string &name) {
  return std::filesystem::temp_directory_path() / ("orvika_cli_edi_" + name);
}

// The stream is a temporary that is flushed and closed at the end of its statement, so the file is
// complete before the path goes to a command. Binary mode keeps the bytes as given.
std::string WriteTemp(const std::string &name, const std::string &bytes) {
  const auto path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Reads in binary so that two files compare byte for byte; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three resistivities but two thicknesses, as the lowest layer has no bottom. The command word
// comes first, so options can simply be appended to a copy.
const std::vector<std::string> Model{"forward", "--rho", "100,10,1000", "--thickness", "500,2000"};

// A synthetic station written by forward --edi.
std::string SyntheticEdi(const std::string &name, const std::vector<std::string> &noise = {}) {
  std::vector<std::string> args = Model;
  const std::string path = TempPath(name).string();
  args.insert(args.end(), {"--edi", path});
  args.insert(args.end(), noise.begin(), noise.end());
  const TRun r = RunCli(args);
  // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand in
  // a function that returns a string.
  EXPECT_EQ(r.Code, 0) << r.Err;
  return path;
}

const std::string DataDir = ORVIKA_TEST_DATA_DIR;

TEST(CliEdi, ConvertOutputReadsBackAsASounding) {
  const std::string edi = SyntheticEdi("convert.edi");
  const TRun r = RunCli({"convert", edi});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Err.find("Station: " + std::filesystem::path(edi).stem().string()), std::string::npos) << r.Err;
  const orvika::TReadResult read = orvika::ParseSounding(r.Out);
  ASSERT_EQ(read.Status, orvika::TReadStatus::Ok) << read.Refusal.Reason;
  EXPECT_EQ(read.Data.Count, 41);
}

TEST(CliEdi, ForwardEdiReadsBackAsTheForwardCurve) {
  const std::string edi = SyntheticEdi("roundtrip.edi");
  const orvika::TTfImport import = orvika::ReadEdiFile(edi, {orvika::TTfMode::Det, 0.05});
  ASSERT_FALSE(import.Refusal) << import.Refusal.Reason;
  const orvika::TSyntheticSounding s =
      orvika::ComputeSyntheticSounding({0, 100, 10, 1000}, {0, 500, 2000, 0}, 3, 5);
  ASSERT_EQ(import.Points.size(), static_cast<std::size_t>(s.Count));
  for (std::int32_t i = 1; i <= s.Count; ++i) {
    const orvika::TTfPoint &p = import.Points[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(p.Period / s.Period[i], 1.0, 1e-6) << i;
    EXPECT_NEAR(p.RhoApp / s.AppRho[i], 1.0, 1e-6) << i;
    EXPECT_NEAR(p.Phase, s.Phase[i], 1e-5) << i;
  }
}

TEST(CliEdi, NoiseIsReproducibleBySeed) {
  // One file name throughout: the station is named after it.
  const std::string a = ReadAll(SyntheticEdi("seed.edi", {"--noise", "0.05", "--seed", "7"}));
  // Each ReadAll takes the contents before the next call writes over seed.edi, so the four strings
  // hold four separate runs.
  const std::string b = ReadAll(SyntheticEdi("seed.edi", {"--noise", "0.05", "--seed", "7"}));
  const std::string c = ReadAll(SyntheticEdi("seed.edi", {"--noise", "0.05", "--seed", "8"}));
  const std::string quiet = ReadAll(SyntheticEdi("seed.edi"));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, quiet);
}

class CliEdiModes : public ::testing::TestWithParam<const char *> {};

// A case named for its one word (a mode, a file).
std::string WordName(const ::testing::TestParamInfo<const char *> &i) {
  return orvika::testing_names::CaseNameOf({i.param});
}

// The mode and error floor are given to convert in one route and to invert in the other. They are
// left out of the second invert, which reads a plain sounding and would refuse them with exit code
// 1.
TEST_P(CliEdiModes, InvertingTheEdiFileEqualsConvertingThenInverting) {
  const std::string edi = SyntheticEdi("modes.edi", {"--noise", "0.03", "--seed", "11"});
  const TRun converted = RunCli({"convert", edi, "--mode", GetParam(), "--error-floor", "0.04"});
  ASSERT_EQ(converted.Code, 0) << converted.Err;
  const std::string sounding = WriteTemp("modes.mtx", converted.Out);
  const TRun direct = RunCli({"invert", edi, "--mode", GetParam(), "--error-floor", "0.04", "--steps", "5"});
  // Only this run asks for --limits data. Equal output therefore needs the direct run to take its
  // limits from the data without being told.
  const TRun viaFile = RunCli({"invert", sounding, "--steps", "5", "--limits", "data"});
  ASSERT_EQ(viaFile.Code, 0) << viaFile.Err;
  EXPECT_EQ(direct.Code, 0) << direct.Err;
  EXPECT_EQ(direct.Out, viaFile.Out);
  EXPECT_NE(direct.Err.find("Station:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, CliEdiModes, ::testing::Values("xy", "yx", "det"), WordName);

// Every format converts, and written as EDI converts to the same sounding.
class CliOtherFormats : public ::testing::TestWithParam<const char *> {};

TEST_P(CliOtherFormats, ConvertDirectlyAndThroughEdiAlike) {
  const std::string file = DataDir + "/" + GetParam();
  const TRun direct = RunCli({"convert", file, "--mode", "xy"});
  ASSERT_EQ(direct.Code, 0) << direct.Err;
  EXPECT_NE(direct.Err.find("Format: "), std::string::npos) << direct.Err;
  const std::string edi = TempPath("as.edi").string();
  const TRun written = RunCli({"convert", file, "--to", "edi", edi});
  ASSERT_EQ(written.Code, 0) << written.Err;
  EXPECT_TRUE(written.Out.empty());
  const TRun again = RunCli({"convert", edi, "--mode", "xy"});
  ASSERT_EQ(again.Code, 0) << again.Err;
  EXPECT_EQ(again.Out, direct.Out);
  // invert reads it too (four points are too few to start: exit 4, not 3).
  const TRun inverted = RunCli({"invert", file, "--mode", "xy", "--steps", "2"});
  EXPECT_EQ(inverted.Code, 4) << inverted.Err;
  EXPECT_NE(inverted.Err.find("Periods: 4 of 4"), std::string::npos) << inverted.Err;
}

INSTANTIATE_TEST_SUITE_P(Formats, CliOtherFormats,
                         ::testing::Values("jfile/uniform_z.j", "zfile/rotated.zrr", "emtfxml/mended.xml"), WordName);

// A J-file of apparent resistivities (5 % errors, phase 55 degrees) falling
// from 50 to 5 ohm.m over 12 periods from 0.01 to 100 s: Niblett-Bostick
// resistivities 0.636 of them, 3.2 to 31.8, so limits 1 to 96 ohm.m, on the
// sliders 1 to 100.
std::string FallingJFile() {
  std::ostringstream j;
  j << "# written by the test\nST02\nRXY\n12\n";
  for (int i = 0; i < 12; ++i) {
    const double period = 0.01 * std::pow(10.0, 4.0 * i / 11.0), rho = 50.0 * std::pow(10.0, -i / 11.0);
    j << period << ' ' << rho << " 55 " << rho * 1.05 << ' ' << rho * 0.95 << " 57 53 1 1\n";
  }
  return WriteTemp("falling.j", j.str());
}

// Every transfer-function format takes its limits from the data, as the
// window's import dialog does by default: exactly convert, then invert
// --limits data; given limits win.
TEST(CliOtherFormats, InvertTakesTheLimitsFromTheData) {
  const std::string jfile = FallingJFile();
  const TRun converted = RunCli({"convert", jfile, "--mode", "xy"});
  ASSERT_EQ(converted.Code, 0) << converted.Err;
  const std::string sounding = WriteTemp("falling.mtx", converted.Out);
  const TRun direct = RunCli({"invert", jfile, "--mode", "xy", "--steps", "5", "--json"});
  ASSERT_EQ(direct.Code, 0) << direct.Err;
  EXPECT_NE(direct.Out.find("\"resistivity_min\": 1, \"resistivity_max\": 100, "), std::string::npos) << direct.Out;
  EXPECT_NE(direct.Out.find("\"limits_from\": \"data\""), std::string::npos) << direct.Out;
  const TRun viaFile = RunCli({"invert", sounding, "--steps", "5", "--json", "--limits", "data"});
  ASSERT_EQ(viaFile.Code, 0) << viaFile.Err;
  EXPECT_EQ(direct.Out.substr(direct.Out.find("\"settings\"")), viaFile.Out.substr(viaFile.Out.find("\"settings\"")));
  const TRun given = RunCli({"invert", jfile, "--mode", "xy", "--steps", "5", "--json", "--limits", "10,1000"});
  ASSERT_EQ(given.Code, 0) << given.Err;
  EXPECT_NE(given.Out.find("\"resistivity_min\": 10, \"resistivity_max\": 1000, "), std::string::npos);
  EXPECT_NE(given.Out.find("\"limits_from\": \"options\""), std::string::npos);
}

// forward --tem writes the model's central-loop sounding, which the TEM
// reader takes back: the header's loop, every gate's value to the last
// digit, errors of 1 % without noise; noise of a seed is the same twice.
TEST(CliTem, ForwardTemReadsBackAsTheModelsTransient) {
  const std::string path = TempPath("forward.tem").string();
  std::vector<std::string> args = Model;
  args.insert(args.end(), {"--tem", path, "--loop-side", "100"});
  const TRun r = RunCli(args);
  ASSERT_EQ(r.Code, 0) << r.Err;
  const orvika::TTemRead read = orvika::ReadTemSounding(path);
  ASSERT_FALSE(read.Refusal) << read.Refusal.Reason;
  EXPECT_TRUE(read.Sounding.SquareLoop);
  EXPECT_EQ(read.Sounding.LoopSize, 100.0);
  EXPECT_NE(ReadAll(path).find("\nloop-side 100\n"), std::string::npos);
  const orvika::DArray expected =
      orvika::CentralLoopStepOff(read.Sounding.Times, 100.0 / std::sqrt(3.14159265358979323846), 3, {0, 100, 10, 1000}, {0, 500, 2000, 0});
  ASSERT_EQ(read.Sounding.Times.size(), 33u);
  EXPECT_EQ(read.Sounding.Times.front(), 1e-6);
  EXPECT_NEAR(read.Sounding.Times.back(), 1e-2, 1e-17);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(read.Sounding.DBdt[i], expected[i]) << i;
    EXPECT_NEAR(read.Sounding.Errors[i], 0.01 * std::abs(expected[i]), 1e-15 * std::abs(expected[i])) << i;
  }

  const std::string noisy = TempPath("noisy.tem").string(), again = TempPath("again.tem").string();
  for (const std::string &p : {noisy, again}) {
    std::vector<std::string> n = Model;
    n.insert(n.end(), {"--tem", p, "--loop-radius", "50", "--noise", "0.05", "--seed", "7"});
    ASSERT_EQ(RunCli(n).Code, 0);
  }
  EXPECT_EQ(ReadAll(noisy), ReadAll(again));
  const orvika::TTemRead n = orvika::ReadTemSounding(noisy);
  ASSERT_FALSE(n.Refusal) << n.Refusal.Reason;
  const orvika::DArray clean = orvika::CentralLoopStepOff(n.Sounding.Times, 50.0, 3, {0, 100, 10, 1000}, {0, 500, 2000, 0});
  double sum = 0.0, sum2 = 0.0;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const double z = (n.Sounding.DBdt[i] / clean[i] - 1.0) / 0.05;
    sum += z;
    sum2 += z * z;
    EXPECT_NEAR(n.Sounding.Errors[i], 0.05 * std::abs(clean[i]), 1e-15 * std::abs(clean[i]));
  }
  const double count = static_cast<double>(clean.size());
  EXPECT_LT(std::abs(sum / count), 0.6);                 // 33 standard normal deviates
  EXPECT_NEAR(std::sqrt(sum2 / count), 1.0, 0.4);
  EXPECT_GT(sum2, 0.0);
}

class CliEdiFailure : public ::testing::TestWithParam<TExitCase> {};

// Arguments starting with @ are placeholders resolved when the test runs: a sounding file written
// on the spot, a file of the test data, or a path where no file is expected.
TEST_P(CliEdiFailure, ReportsOnStderrWithItsExitCode) {
  const TExitCase &c = GetParam();
  std::vector<std::string> args;
  for (const std::string &a : c.Args) {
    if (a == "@sounding") args.push_back(WriteTemp("plain.mtx", "5\n1 10 0.05\n2 10 0.05\n3 10 0.05\n4 10 0.05\n5 10 0.05\n"));
    else if (a.rfind("@data/", 0) == 0) args.push_back(DataDir + a.substr(5));
    else if (a == "@missing") args.push_back(TempPath("no_such_file.edi").string());
    else args.push_back(a);
  }
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, c.Code) << r.Err;
  EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  // Stdout must stay empty on failure, so a script reading it does not take part of a result for a
  // whole one.
  EXPECT_TRUE(r.Out.empty()) << r.Out;
}

const TExitCase FailureCases[] = {
    {"ConvertMissing", {"convert", "@missing"}, 2, "cannot open"},
    {"ConvertRefused", {"convert", "@data/edi/crosspowers_channel_typo.edi"}, 3, "Unable to read file:"},
    {"ConvertNoDet", {"convert", "@data/edi/rho_phase_only.edi"}, 3, "no determinant"},
    {"ConvertSoundingFile", {"convert", "@sounding"}, 3, "is not a transfer-function file"},
    {"ConvertTipperOnly", {"convert", "@data/zfile/tipper.zss"}, 3, "no impedance"},
    {"ConvertToEdiSoundingFile", {"convert", "@sounding", "--to", "edi", "@missing"}, 3, "is not a transfer-function file"},
    {"ConvertToEdiTipperOnly", {"convert", "@data/emtfxml/tipper_only.xml", "--to", "edi", "@missing"}, 3, "no impedance"},
    {"ConvertToEdiNoTarget", {"convert", "@data/jfile/uniform_z.j", "--to", "edi"}, 1, "needs the OUT.edi"},
    {"ConvertToOtherFormat", {"convert", "@data/jfile/uniform_z.j", "--to", "xml", "@missing"}, 1, "--to: the one format written is edi"},
    {"ConvertToEdiMissing", {"convert", "@missing", "--to", "edi", "@missing"}, 2, "cannot open"},
    {"ConvertToEdiUnwritable", {"convert", "@data/jfile/uniform_z.j", "--to", "edi", "/nonexistent_orvika_dir/out.edi"}, 5, "Cannot save /nonexistent_orvika_dir/out.edi"},
    {"ConvertBadMode", {"convert", "@data/edi/basic.edi", "--mode", "zz"}, 1, "--mode: give xy, yx, det, berdichevsky or ssq"},
    {"ConvertBadFloor", {"convert", "@data/edi/basic.edi", "--error-floor", "-1"}, 1, "--error-floor"},
    {"ConvertBadRotation", {"convert", "@data/edi/basic.edi", "--rotate", "north"}, 1, "--rotate: give an angle in degrees from -360 to 360, or strike"},
    {"ConvertRotationToEdi", {"convert", "@data/edi/basic.edi", "--rotate", "10", "--to", "edi", "@missing"}, 1, "--rotate applies to the sounding convert prints"},
    {"ConvertRotateRhoOnly", {"convert", "@data/edi/rho_phase_only.edi", "--mode", "xy", "--rotate", "10"}, 3, "cannot be rotated"},
    {"ConvertInvariantRhoOnly", {"convert", "@data/edi/rho_phase_only.edi", "--mode", "berdichevsky"}, 3, "no berdichevsky mode"},
    {"ConvertOneDToStrike", {"convert", "@data/edi/basic.edi", "--rotate", "strike"}, 3, "no strike to rotate to"},
    {"InvertRotateOnSoundingFile", {"invert", "@sounding", "--rotate", "30"}, 1, "--mode, --error-floor and --rotate apply to transfer-function files only"},
    {"ConvertNoFile", {"convert"}, 1, "convert needs one EDI FILE"},
    {"InvertModeOnSoundingFile", {"invert", "@sounding", "--mode", "xy"}, 1, "apply to transfer-function files only"},
    {"InvertModeOnExample", {"invert", "--example", "--error-floor", "0.1"}, 1, "apply to transfer-function files only"},
    {"InvertRefusedEdi", {"invert", "@data/edi/crosspowers_channel_typo.edi"}, 3, "Unable to read file:"},
    {"ForwardNoiseWithoutEdi", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--noise", "0.1"}, 1, "need --edi"},
    {"ForwardBadSeed", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", "@missing", "--seed", "x1"}, 1, "--seed"},
    {"ForwardBadNoise", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", "@missing", "--noise", "2"}, 1, "--noise"},
    {"ForwardTemNoLoop", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--tem", "@missing"}, 1, "--tem needs the loop"},
    {"ForwardTemTwoLoops", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--tem", "@missing", "--loop-radius", "5", "--loop-side", "5"}, 1, "one of them"},
    {"ForwardTemZeroLoop", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--tem", "@missing", "--loop-side", "0"}, 1, "--loop-side: give the loop's size in m, above 0"},
    {"ForwardLoopWithoutTem", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--loop-radius", "50"}, 1, "need --tem"},
    {"ForwardTemUnwritable", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--tem", "/nonexistent_orvika_dir/out.tem", "--loop-radius", "50"}, 5, "Cannot save /nonexistent_orvika_dir/out.tem"},
    {"ForwardEdiUnwritable", {"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", "/nonexistent_orvika_dir/out.edi"}, 5, "Cannot save /nonexistent_orvika_dir/out.edi: the folder"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliEdiFailure, ::testing::ValuesIn(FailureCases), CaseName);

}  // namespace
