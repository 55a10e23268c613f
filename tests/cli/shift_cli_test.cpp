// orvika-cli shift: stations written for the test from one layered earth,
// their modes and their neighbours shifted by known factors, read back as
// EDI files; and the refusals when nothing can be estimated.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/formats/ediwriter.h"
#include "core/formats/tfconvert.h"
#include "core/method/temforward.h"
#include "tests/cli/runcli.h"

namespace {

using namespace orvika;
using namespace orvika::testing;

constexpr double Pi = 3.14159265358979323846;

// An EDI file of the earth 100 / 10 / 1000 ohm.m (400 m, 2000 m) with
// rho_xy times fxy and rho_yx times fyx, 2 % errors, at (45 N, lon E).
std::string Station(const std::string &name, double fxy, double fyx, double lon, double yxPhaseTurn = 0.0) {
  TTransferFunction tf;
  tf.Format = "EDI";
  tf.Station = name;
  tf.Latitude = 45.0;
  tf.Longitude = lon;
  tf.HasComponent[ZXx] = tf.HasComponent[ZXy] = tf.HasComponent[ZYx] = tf.HasComponent[ZYy] = true;
  const DArray rho = {0, 100, 10, 1000}, h = {0, 400, 2000, 0};
  for (int i = 0; i < 21; ++i) {
    const double t = std::pow(10.0, -3.0 + 0.25 * i);
    const Cx z = QuasiStaticImpedance(t, 3, rho, h) * FieldUnitsPerOhm;
    TZRow row;
    row.Frequency = 1.0 / t;
    row.Z[ZXy] = z * std::sqrt(fxy);
    row.Z[ZYx] = -z * std::sqrt(fyx) * std::polar(1.0, yxPhaseTurn * Pi / 180.0);
    row.Z[ZXx] = row.Z[ZYy] = Cx(0.0, 0.0);
    for (int c = 0; c < ZComponentCount; ++c) row.Var[c] = std::norm(0.01 * std::abs(z));
    tf.Z.push_back(row);
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() / ("orvika_cli_shift_" + name + ".edi");
  WriteText(path, WriteEdi(tf, "a station for the shift test"));
  return path.string();
}

double NumberAfter(const std::string &text, const std::string &key) {
  const std::size_t at = text.find(key);
  EXPECT_NE(at, std::string::npos) << key << " in\n" << text;
  return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

// 300 m of longitude at 45 N, in degrees.
const double Step = 300.0 / (6371008.8 * Pi / 180.0 * std::cos(45.0 * Pi / 180.0));

TEST(CliShift, ModesAndNeighboursGiveTheirFactorsAndNothingIsApplied) {
  const std::string me = Station("MID", 4.0, 1.0, 10.0 + 2 * Step);
  const std::string a = Station("A", 1.0, 1.0, 10.0), b = Station("B", 1.0, 1.0, 10.0 + Step),
                    c = Station("C", 1.0, 1.0, 10.0 + 3 * Step);
  const TRun r = RunCli({"shift", me, a, b, c, "--mode", "xy", "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // The tensor is 1-D everywhere: its shortest decade, 1 ms to 10 ms.
  EXPECT_NE(r.Out.find("\"chosen\": \"the tensor's 1-D periods\""), std::string::npos) << r.Out;
  EXPECT_NEAR(NumberAfter(r.Out, "\"log10_ratio_xy_yx\": "), std::log10(4.0), 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"xy\": "), 0.5, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"yx\": "), 2.0, 1e-6);
  // xy of MID is 4 times its neighbours'.
  const std::size_t nb = r.Out.find("\"neighbours\": {");
  ASSERT_NE(nb, std::string::npos) << r.Out;
  EXPECT_NEAR(NumberAfter(r.Out.substr(nb), "\"static_shift\": "), 0.25, 1e-6);
  EXPECT_NE(r.Out.find("\"neighbours\": [\"A\", \"B\", \"C\"]"), std::string::npos) << r.Out;

  const TRun text = RunCli({"shift", me, a, b, c, "--mode", "xy", "--radius", "400"});
  ASSERT_EQ(text.Code, 0) << text.Err;
  EXPECT_NE(text.Out.find("xy times 0.5, yx times 2"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("times 0.25, log10 -0.6021"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find(": B C\n"), std::string::npos) << text.Out;  // A lies 600 m off
  EXPECT_NE(text.Out.find("Nothing is applied"), std::string::npos) << text.Out;
}

TEST(CliShift, RefusesWhereNothingCanBeEstimated) {
  // The yx phase 10 degrees off xy's: no static shift explains the modes,
  // and no neighbour is named.
  const std::string twisted = Station("TWIST", 2.0, 1.0, 10.0, 10.0);
  const TRun r = RunCli({"shift", twisted});
  EXPECT_EQ(r.Code, 4) << r.Out << r.Err;
  EXPECT_NE(r.Out.find("From the modes: none (the tensor is 1-D at none"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("From the neighbours (det): none given"), std::string::npos) << r.Out;
  // A neighbour far away is no neighbour.
  const std::string far = Station("FAR", 1.0, 1.0, 11.0);
  const TRun f = RunCli({"shift", twisted, far, "--json"});
  EXPECT_EQ(f.Code, 4);
  EXPECT_NE(f.Out.find("no other station with a position lies within 1000 m of TWIST"), std::string::npos) << f.Out;
  EXPECT_EQ(RunCli({"shift"}).Code, 1);
  EXPECT_EQ(RunCli({"shift", twisted, "--radius", "-5"}).Code, 1);
  EXPECT_EQ(RunCli({"shift", twisted, "--band", "1,0.1"}).Code, 1);
  EXPECT_EQ(RunCli({"shift", twisted, "--band", "1"}).Code, 1);
  EXPECT_EQ(RunCli({"shift", "/nonexistent/x.edi"}).Code, 2);
}

// A station of the earth 100 / 10 / 1000 ohm.m (400 m, 2000 m) and its
// 50 m central-loop TEM sounding, written by forward; read with its rho_a
// times 4, the joint fit gives 1/4 and the earth, occam applies it.
struct TJointFiles {
  std::string Edi, Tem;
};
TJointFiles JointFiles() {
  const auto dir = std::filesystem::temp_directory_path();
  TJointFiles f{(dir / "orvika_cli_shift_joint.edi").string(), (dir / "orvika_cli_shift_joint.tem").string()};
  const TRun r = RunCli({"forward", "--rho", "100,10,1000", "--thickness", "400,2000", "--edi", f.Edi, "--tem", f.Tem,
                         "--loop-radius", "50"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  return f;
}

TEST(CliJointTem, LayersWithTemRecoverTheShiftAndTheEarth) {
  const TJointFiles f = JointFiles();
  const TRun r = RunCli({"layers", f.Edi, "--static-shift", "4", "--layers", "3", "--tem", f.Tem, "--estimate-shift", "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const std::size_t joint = r.Out.find("\"tem_joint\": ");
  ASSERT_NE(joint, std::string::npos) << r.Out;
  const std::string j = r.Out.substr(joint);
  EXPECT_NEAR(NumberAfter(j, "\"det\": {\"factor\": "), 0.25, 0.0025);
  EXPECT_GT(NumberAfter(j, "\"log10_sd\": "), 0.0);
  EXPECT_NEAR(NumberAfter(j, "\"layers\": [{\"rho\": "), 100.0, 1.0);
  EXPECT_NEAR(NumberAfter(j, "\"mt_alone\": [{\"rho\": "), 400.0, 4.0);
  // The by-hand factor stays what it was.
  EXPECT_EQ(NumberAfter(r.Out, "\"static_shift\": "), 4.0);
}

TEST(CliJointTem, OccamAppliesTheFactorTheTemSoundingGives) {
  const TJointFiles f = JointFiles();
  const TRun r = RunCli({"occam", f.Edi, "--static-shift", "4", "--tem", f.Tem, "--estimate-shift", "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Err.find("the TEM sounding gives rho_a times 0.25"), std::string::npos) << r.Err;
  // 4 by hand times the 1/4 found: the data as the earth gave them.
  EXPECT_NEAR(NumberAfter(r.Out, "\"static_shift\": "), 1.0, 0.01);
  const TRun plain = RunCli({"occam", f.Edi, "--json"});
  ASSERT_EQ(plain.Code, 0) << plain.Err;
  EXPECT_NEAR(NumberAfter(r.Out, "\"rms_rho\": "), NumberAfter(plain.Out, "\"rms_rho\": "), 0.02);
  EXPECT_NEAR(NumberAfter(r.Out, "\"rms_phase\": "), NumberAfter(plain.Out, "\"rms_phase\": "), 0.02);
}

TEST(CliJointTem, WithoutTemNoFactorAndABadTemFileIsRefused) {
  const TJointFiles f = JointFiles();
  for (const char *command : {"layers", "occam"}) {
    const TRun r = RunCli({command, f.Edi, "--estimate-shift"});
    EXPECT_EQ(r.Code, 1) << command;
    EXPECT_NE(r.Err.find("the static factor cannot be found"), std::string::npos) << r.Err;
  }
  const std::string bad = (std::filesystem::temp_directory_path() / "orvika_cli_shift_bad.tem").string();
  WriteText(bad, "ORVIKA-TEM 1\nloop-radius 50\nreceiver-moment 1\nunits V/(A m^2)\ngates 2\n-1e-5 -1 0.01\n1e-4 -0.1 0.001\n");
  const TRun r = RunCli({"layers", f.Edi, "--tem", bad, "--estimate-shift"});
  EXPECT_EQ(r.Code, 3);
  EXPECT_NE(r.Err.find("TEM sounding " + bad + ": "), std::string::npos) << r.Err;
  EXPECT_EQ(RunCli({"occam", "--example", "--tem", f.Tem}).Code, 1);
}

// A line of four stations 300 m apart, the third with both modes times 4:
// the survey finds 1/4 for it from the others, 1 for the rest, and inverts
// it to the others' model.
TEST(CliSurveyNeighbours, TheShiftedStationIsCorrectedAndTheTableSaysBy) {
  const std::vector<std::string> files = {Station("L0", 1.0, 1.0, 10.0), Station("L1", 1.0, 1.0, 10.0 + Step),
                                          Station("L2", 4.0, 4.0, 10.0 + 2 * Step), Station("L3", 1.0, 1.0, 10.0 + 3 * Step)};
  std::vector<std::string> args = {"survey"};
  args.insert(args.end(), files.begin(), files.end());
  for (const char *a : {"--static-shift", "neighbours", "--radius", "700", "--jobs", "2", "--quiet"}) args.push_back(a);
  const TRun r = RunCli(args);
  ASSERT_EQ(r.Code, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("# static shift: each station's rho_a times its static_shift column", 0), 0u) << lines[0];
  EXPECT_NE(lines[1].find(",static_shift,static_shift_estimate,static_shift_note"), std::string::npos) << lines[1];
  // Each station's first row: its factor and its top layer.
  std::map<std::string, std::string> first;  // station -> its first row
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::string name = lines[i].substr(0, lines[i].find(','));
    name = name.substr(name.rfind('_') + 1);  // the file's stem names the row
    if (!first.count(name)) first[name] = lines[i];
  }
  ASSERT_EQ(first.size(), 4u) << r.Out;
  const auto fields = [](const std::string &row) {
    std::vector<std::string> f;
    std::size_t at = 0;
    for (std::size_t comma; (comma = row.find(',', at)) != std::string::npos; at = comma + 1) f.push_back(row.substr(at, comma - at));
    f.push_back(row.substr(at));
    return f;
  };
  const std::vector<std::string> shifted = fields(first["L2"]), plain = fields(first["L1"]);
  ASSERT_EQ(shifted.size(), 21u) << first["L2"];
  EXPECT_NEAR(std::stod(shifted[18]), 0.25, 1e-9);
  EXPECT_NEAR(std::stod(shifted[19]), 0.25, 1e-9);
  EXPECT_EQ(shifted[20], "");
  EXPECT_EQ(std::stod(plain[18]), 1.0);
  EXPECT_EQ(plain[20], "within the tolerance of 1");
  // Corrected, the shifted station inverts to its neighbour's model.
  EXPECT_NEAR(std::stod(shifted[14]) / std::stod(plain[14]), 1.0, 1e-6);
}

TEST(CliSurveyNeighbours, NeighbourOptionsNeedNeighbours) {
  const std::string one = Station("LONE", 1.0, 1.0, 10.0);
  EXPECT_EQ(RunCli({"survey", one, "--radius", "500", "--quiet"}).Code, 1);
  EXPECT_EQ(RunCli({"survey", one, "--static-shift", "nearby", "--quiet"}).Code, 1);
  // A station alone has no neighbour: inverted as read, the reason in its row.
  const TRun r = RunCli({"survey", one, "--static-shift", "neighbours", "--quiet"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Out.find(",1,,no other station with a position lies within 1000 m of LONE"), std::string::npos) << r.Out;
}

}  // namespace
