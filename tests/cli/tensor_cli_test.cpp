// orvika-cli tensor: a 2-D station striking at 35 degrees (written for the
// test from Zxy = a e^{i60}, Zyx = -b e^{i30} turned by -35 degrees) and a
// file of tippers alone, through the table, the JSON and --rotate.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/formats/ediwriter.h"
#include "core/formats/tfconvert.h"
#include "tests/cli/runcli.h"

namespace {

using namespace orvika::testing;

const std::string TwoD = std::string(ORVIKA_TEST_DATA_DIR) + "/edi/twod_strike35_tipper.edi";
const std::string TipperOnly = std::string(ORVIKA_TEST_DATA_DIR) + "/edi/tipper_only.edi";

double NumberAfter(const std::string &text, const std::string &key, std::size_t from = 0) {
  const std::size_t at = text.find(key, from);
  EXPECT_NE(at, std::string::npos) << key << " in\n" << text;
  return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

std::size_t Count(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CliTensor, TwoDStationStrikesAt35AndIsTwoDEverywhere) {
  const TRun r = RunCli({"tensor", TwoD, "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Count(r.Out, "\"verdict\": \"2-D\""), 4u) << r.Out;
  EXPECT_NEAR(NumberAfter(r.Out, "\"ellipticity\": "), 0.5, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"phi_max_deg\": "), 60.0, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"phi_min_deg\": "), 30.0, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"beta_deg\": "), 0.0, 1e-6);
  EXPECT_NE(r.Out.find("\"beta_deg_err\": "), std::string::npos);
  // The station's strike is the last strike_deg, outside the periods.
  EXPECT_NEAR(NumberAfter(r.Out, "\"strike_deg\": ", r.Out.find("\n  ],")), 35.0, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"strike_concentration\": "), 1.0, 1e-9);
  EXPECT_NEAR(NumberAfter(r.Out, "\"tipper\": "), std::hypot(std::abs(std::complex<double>(-0.2, 0.05)),
                                                             std::abs(std::complex<double>(0.1, -0.02))), 1e-6);
}

// Angles are read from north whatever the axes: turning them moves the
// frame, not the strike; the table names the axes.
TEST(CliTensor, RotationMovesTheAxesNotTheStrike) {
  for (const std::string rotate : {"0", "20", "-70", "strike"}) {
    const TRun r = RunCli({"tensor", TwoD, "--json", "--rotate", rotate});
    ASSERT_EQ(r.Code, 0) << rotate << r.Err;
    EXPECT_NEAR(NumberAfter(r.Out, "\"frame_deg\": "), rotate == "strike" ? 35.0 : std::stod(rotate), 1e-6) << rotate;
    EXPECT_NEAR(NumberAfter(r.Out, "\"strike_deg\": ", r.Out.find("\n  ],")), 35.0, 1e-6) << rotate;
    EXPECT_EQ(Count(r.Out, "\"verdict\": \"2-D\""), 4u) << rotate;
  }
  const TRun text = RunCli({"tensor", TwoD, "--rotate", "strike"});
  ASSERT_EQ(text.Code, 0) << text.Err;
  EXPECT_NE(text.Out.find("axes at 35.00 deg clockwise from north"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("Station strike (phase tensor): 35.0 or 125.0 deg"), std::string::npos) << text.Out;
}

TEST(CliTensor, TipperAloneIsShownButNotInverted) {
  const TRun r = RunCli({"tensor", TipperOnly, "--csv"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Count(r.Out, "\n"), 5u) << r.Out;  // header and four periods
  EXPECT_NE(r.Out.find("0.23"), std::string::npos) << r.Out;
  const TRun inv = RunCli({"invert", TipperOnly});
  EXPECT_NE(inv.Code, 0);
}

// The sounding convert prints, as numbers: period, rho_a, error, phase per point.
std::vector<std::vector<double>> Sounding(const std::string &mode, const std::string &rotate) {
  std::vector<std::string> args{"convert", TwoD, "--mode", mode, "--error-floor", "0"};
  if (!rotate.empty()) args.insert(args.end(), {"--rotate", rotate});
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, 0) << mode << " " << rotate << r.Err;
  std::istringstream in(r.Out);
  std::size_t n = 0;
  in >> n;
  std::vector<std::vector<double>> rows(n, std::vector<double>(5));
  for (auto &row : rows)
    for (double &v : row) in >> v;
  return rows;
}

double Largest(const std::vector<std::vector<double>> &a, const std::vector<std::vector<double>> &b) {
  EXPECT_EQ(a.size(), b.size());
  double most = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int k : {1, 2, 3}) most = std::max(most, std::fabs(a[i][k] - b[i][k]) / std::max(1.0, std::fabs(b[i][k])));
  return most;
}

// The station strikes at 35 degrees: a turn leaves the invariant modes alone
// and moves xy and yx; to the strike they are the two polarisations (phases
// 60 and 30 in one order or the other).
TEST(CliTensor, ModesAndRotationOfTheInversionsSource) {
  for (const std::string mode : {"det", "berdichevsky", "ssq"})
    for (const std::string rotate : {"0", "35", "-50", "strike"})
      EXPECT_LT(Largest(Sounding(mode, rotate), Sounding(mode, "")), 1e-9) << mode << " " << rotate;
  EXPECT_LT(Largest(Sounding("xy", "0"), Sounding("xy", "")), 1e-12);  // the file is in north's axes
  EXPECT_GT(Largest(Sounding("xy", "20"), Sounding("xy", "")), 1e-3);
  const auto xy = Sounding("xy", "strike"), yx = Sounding("yx", "strike");
  ASSERT_FALSE(xy.empty());
  const bool sixtyFirst = std::fabs(xy[0][3] - 60.0) < 1e-6;
  for (std::size_t i = 0; i < xy.size(); ++i) {
    EXPECT_NEAR(xy[i][3], sixtyFirst ? 60.0 : 30.0, 1e-6) << i;
    EXPECT_NEAR(yx[i][3], sixtyFirst ? 30.0 : 60.0, 1e-6) << i;
  }
  // Every inversion takes them, as it takes --mode.
  const TRun dplus = RunCli({"dplus", TwoD, "--mode", "ssq", "--rotate", "strike", "--json"});
  EXPECT_EQ(dplus.Code, 0) << dplus.Err;
}

// A station 1-D at its eight short periods (a 100 ohm.m half-space) and
// 3-D at its three long ones (a tensor with no symmetry at all), as an EDI
// file in a temporary folder.
std::string ThreeDAtLongPeriods() {
  orvika::TTransferFunction tf;
  tf.Format = "EDI";
  tf.Station = "LONG3D";
  for (int c = 0; c < orvika::ZComponentCount; ++c) tf.HasComponent[c] = true;
  for (int i = 0; i < 11; ++i) {
    const double period = std::pow(10.0, -2.0 + 0.5 * i);
    const double z = std::sqrt(100.0 / (0.2 * period));
    const auto polar = [z](double r, double deg) { return std::polar(r * z, deg * 3.14159265358979323846 / 180.0); };
    orvika::TZRow row;
    row.Frequency = 1.0 / period;
    const bool threeD = i >= 8;
    row.Z[orvika::ZXx] = threeD ? polar(0.5, 20.0) : polar(0.0, 0.0);
    row.Z[orvika::ZXy] = threeD ? polar(2.0, 50.0) : polar(1.0, 45.0);
    row.Z[orvika::ZYx] = threeD ? polar(1.5, -140.0) : -polar(1.0, 45.0);
    row.Z[orvika::ZYy] = threeD ? polar(0.4, -30.0) : polar(0.0, 0.0);
    for (double &v : row.Var) v = 1e-6 * z * z;
    tf.Z.push_back(row);
  }
  const std::string path = (std::filesystem::temp_directory_path() / "orvika_long3d.edi").string();
  WriteText(path, orvika::WriteEdi(tf, "3-D at long periods"));
  return path;
}

TEST(CliTensor, ExcludeNonOneDLeavesOutTheLongThreeDPeriods) {
  const std::string file = ThreeDAtLongPeriods();
  const TRun tensor = RunCli({"tensor", file, "--json"});
  ASSERT_EQ(tensor.Code, 0) << tensor.Err;
  EXPECT_EQ(Count(tensor.Out, "\"verdict\": \"1-D\""), 8u);
  EXPECT_EQ(Count(tensor.Out, "\"verdict\": \"3-D\""), 3u);

  const TRun kept = RunCli({"invert", file, "--steps", "1", "--no-auto-exclude", "--json"});
  ASSERT_EQ(kept.Code, 0) << kept.Err;
  EXPECT_NE(kept.Out.find("\"non_1d_excluded\": []"), std::string::npos) << kept.Out;
  const TRun left = RunCli({"invert", file, "--steps", "1", "--no-auto-exclude", "--exclude-non-1d", "--json"});
  ASSERT_EQ(left.Code, 0) << left.Err;
  EXPECT_NE(left.Out.find("\"non_1d_excluded\": [9, 10, 11]"), std::string::npos) << left.Out;
  EXPECT_EQ(Count(left.Err, "left out: the tensor is 3-D here"), 3u) << left.Err;
  EXPECT_NE(left.Err.find("point 9 (period 1.000E+002 s)"), std::string::npos) << left.Err;
  // --include takes one back; the other methods leave them out alike.
  const TRun back = RunCli({"invert", file, "--steps", "1", "--exclude-non-1d", "--include", "10", "--json"});
  EXPECT_NE(back.Out.find("\"non_1d_excluded\": [9, 11]"), std::string::npos) << back.Out;
  for (const std::string command : {"dplus", "occam", "layers"}) {
    const TRun r = RunCli({command, file, "--exclude-non-1d"});
    EXPECT_EQ(Count(r.Err, "left out: the tensor is 3-D here"), 3u) << command << r.Err;
  }
  std::filesystem::remove(file);
}

TEST(CliTensor, RefusesWhatItCannotUse) {
  EXPECT_EQ(RunCli({"tensor"}).Code, 1);
  EXPECT_EQ(RunCli({"tensor", TwoD, "--rotate", "north"}).Code, 1);
  EXPECT_EQ(RunCli({"tensor", TwoD, "--csv", "--json"}).Code, 1);
  EXPECT_NE(RunCli({"tensor", "/nonexistent/file.edi"}).Code, 0);
  // A 1-D file has no strike to turn to.
  const TRun oneD = RunCli({"tensor", std::string(ORVIKA_TEST_DATA_DIR) + "/edi/basic.edi", "--rotate", "strike"});
  EXPECT_EQ(oneD.Code, 3);
  EXPECT_NE(oneD.Err.find("no strike"), std::string::npos) << oneD.Err;
  // A sounding has no tensor to judge.
  const TRun example = RunCli({"invert", "--example", "--exclude-non-1d"});
  EXPECT_EQ(example.Code, 1);
  EXPECT_NE(example.Err.find("--exclude-non-1d applies to transfer-function files only"), std::string::npos) << example.Err;
}

}  // namespace

// The Z-file's, J-file's and XML's tippers: |T| and the induction arrows
// (Parkinson: the real arrow is -Re T, azimuth from north) of the shortest
// period, with the impedances beside them and with a tipper alone.
struct TTipperFile {
  const char *File;
  std::complex<double> Tx, Ty;  // at the shortest period, geographic axes
};

TEST(CliTensor, TippersOfEveryFormatGiveTheirArrows) {
  const double deg = 180.0 / 3.14159265358979323846;
  for (const TTipperFile f : {TTipperFile{"zfile/tipper_turned.zrr", {0.2, -0.1}, {-0.05, 0.15}},
                              TTipperFile{"jfile/tipper_z.j", {0.12, 0.03}, {-0.04, -0.08}},
                              TTipperFile{"emtfxml/tipper_z.xml", {0.15, -0.025}, {-0.06, 0.09}},
                              TTipperFile{"zfile/tipper.zss", {0.1, 0.05}, {-0.02, 0.01}},
                              TTipperFile{"jfile/tipper_only.j", {0.1, 0.1}, {0.1, 0.1}},
                              TTipperFile{"emtfxml/tipper_only.xml", {0.1, 0.02}, {-0.03, 0.01}}}) {
    const std::string path = std::string(ORVIKA_TEST_DATA_DIR) + "/" + f.File;
    const TRun r = RunCli({"tensor", path, "--json"});
    ASSERT_EQ(r.Code, 0) << f.File << r.Err;
    EXPECT_NEAR(NumberAfter(r.Out, "\"tipper\": "), std::hypot(std::abs(f.Tx), std::abs(f.Ty)), 1e-9) << f.File;
    EXPECT_NEAR(NumberAfter(r.Out, "\"real_arrow\": "), std::hypot(f.Tx.real(), f.Ty.real()), 1e-9) << f.File;
    double az = std::atan2(-f.Ty.real(), -f.Tx.real()) * deg;
    if (az < 0.0) az += 360.0;
    EXPECT_NEAR(NumberAfter(r.Out, "\"real_arrow_deg\": "), az, 1e-9) << f.File;
    double imagAz = std::atan2(-f.Ty.imag(), -f.Tx.imag()) * deg;
    if (imagAz < 0.0) imagAz += 360.0;
    EXPECT_NEAR(NumberAfter(r.Out, "\"imag_arrow_deg\": "), imagAz, 1e-9) << f.File;
    const TRun table = RunCli({"tensor", path});
    ASSERT_EQ(table.Code, 0) << table.Err;
    EXPECT_NE(table.Out.find("Re arrow"), std::string::npos) << table.Out;
  }
  EXPECT_NE(RunCli({"invert", std::string(ORVIKA_TEST_DATA_DIR) + "/zfile/tipper.zss"}).Code, 0);
}

// Turning the axes moves no arrow: its azimuth is from north.
TEST(CliTensor, ArrowsStayPutUnderRotation) {
  const std::string path = std::string(ORVIKA_TEST_DATA_DIR) + "/zfile/tipper_turned.zrr";
  const TRun north = RunCli({"tensor", path, "--json"});
  const TRun turned = RunCli({"tensor", path, "--json", "--rotate", "40"});
  ASSERT_EQ(north.Code, 0) << north.Err;
  ASSERT_EQ(turned.Code, 0) << turned.Err;
  EXPECT_NEAR(NumberAfter(turned.Out, "\"real_arrow_deg\": "), NumberAfter(north.Out, "\"real_arrow_deg\": "), 1e-9);
  EXPECT_NEAR(NumberAfter(turned.Out, "\"tipper\": "), NumberAfter(north.Out, "\"tipper\": "), 1e-12);
}
