// The curve a transfer-function file is read as (xy, yx and the invariant
// modes det, berdichevsky, ssq) and the rotation before it, against
// tensors whose curves are known: a 1-D tensor gives one curve in every
// mode; a 2-D tensor turned by any angle keeps its invariants while xy and
// yx change, and turning it back (to an angle or to its strike) gives its
// two polarisations again.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/formats/tfconvert.h"
#include "core/formats/tfimport.h"
#include "core/formats/tftensor.h"
#include "core/method/tensor.h"
#include "tests/core/tensor_testing.h"

namespace orvika {
namespace {

using tensor_testing::Polar;
using tensor_testing::Tensor;

// One row per period of the tensor zAt(period), every element's variance
// var (equal variances make the invariant modes' errors rotation-free too).
TTransferFunction FileOf(const std::vector<TTensor> &tensors, std::optional<double> frame = std::nullopt) {
  TTransferFunction tf;
  tf.Format = "EDI";
  tf.Station = "synthetic";
  tf.RotationAngle = frame;
  for (int c = 0; c < ZComponentCount; ++c) tf.HasComponent[c] = true;
  for (std::size_t i = 0; i < tensors.size(); ++i) {
    TZRow row;
    row.Frequency = 1.0 / std::pow(10.0, static_cast<double>(i) * 0.5 - 1.0);
    for (int c = 0; c < ZComponentCount; ++c) {
      row.Z[c] = tensors[i].Z[c / 2][c % 2];
      row.Var[c] = tensors[i].Var[c / 2][c % 2];
    }
    tf.Z.push_back(row);
  }
  return tf;
}

// A 2-D earth with its strike along the axes: Zxy = a e^{i 60}, Zyx = -b e^{i 30}.
std::vector<TTensor> TwoD(double turnDeg) {
  std::vector<TTensor> out;
  for (double a : {1.0, 2.5, 4.0}) {
    const double b = 0.4 * a;
    out.push_back(RotateTensor(Tensor(0.0, Polar(a, 60.0), -Polar(b, 30.0), 0.0, 1e-4 * a * a), turnDeg));
  }
  return out;
}

TTfImport Read(const TTransferFunction &tf, TTfMode mode, TTfRotation rotation = {}) {
  TTfOptions o;
  o.Mode = mode;
  o.ErrorFloor = 0.0;
  o.Rotation = rotation;
  return ConvertTransferFunction(tf, o);
}

TTfRotation Angle(double deg) { return {TTfRotation::TKind::Angle, deg}; }
TTfRotation Strike() { return {TTfRotation::TKind::Strike, 0.0}; }

void ExpectSameCurve(const TTfImport &a, const TTfImport &b, bool errorsToo, const std::string &what) {
  ASSERT_FALSE(a.Refusal) << what << ": " << a.Refusal.Reason;
  ASSERT_FALSE(b.Refusal) << what << ": " << b.Refusal.Reason;
  ASSERT_EQ(a.Points.size(), b.Points.size()) << what;
  for (std::size_t i = 0; i < a.Points.size(); ++i) {
    EXPECT_NEAR(a.Points[i].RhoApp / b.Points[i].RhoApp, 1.0, 1e-9) << what << " point " << i;
    EXPECT_NEAR(a.Points[i].Phase, b.Points[i].Phase, 1e-9) << what << " point " << i;
    if (errorsToo) {
      EXPECT_NEAR(a.Points[i].Error, b.Points[i].Error, 1e-9) << what << " point " << i;
    }
  }
}

TEST(TfModes, NamesReadBackAndTheListsNameEveryMode) {
  for (TTfMode m : AllTfModes) {
    EXPECT_EQ(ParseTfMode(TfModeName(m)), m);
    EXPECT_NE(TfModeList().find(TfModeName(m)), std::string::npos);
    EXPECT_NE(TfModeChoicesText().find(TfModeName(m)), std::string::npos);
    EXPECT_EQ(TfModeTitle(m).rfind(TfModeName(m), 0), 0u) << "a title begins with the mode's name";
  }
  EXPECT_EQ(TfModeChoicesText(), "give xy, yx, det, berdichevsky or ssq");
  EXPECT_FALSE(ParseTfMode("Berdichevsky"));
}

TEST(TfModes, OneDTensorGivesOneCurveInEveryMode) {
  std::vector<TTensor> oneD;
  for (double r : {0.5, 1.0, 3.0}) oneD.push_back(Tensor(0.0, Polar(r, 50.0), -Polar(r, 50.0), 0.0, 1e-3 * r * r));
  const TTransferFunction tf = FileOf(oneD);
  const TTfImport xy = Read(tf, TTfMode::Xy);
  const TTfImport det = Read(tf, TTfMode::Det);
  for (TTfMode m : AllTfModes) ExpectSameCurve(Read(tf, m), xy, false, std::string(TfModeName(m)));
  // The invariants average two measured elements: one error among them,
  // sqrt 2 below an element's.
  for (TTfMode m : {TTfMode::Berdichevsky, TTfMode::Ssq}) ExpectSameCurve(Read(tf, m), det, true, std::string(TfModeName(m)));
  EXPECT_NEAR(xy.Points[0].Error / det.Points[0].Error, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(xy.Points[0].Phase, 50.0, 1e-9);
}

TEST(TfModes, TheInvariantsDoNotChangeWithTheRotationWhileXyAndYxDo) {
  const TTransferFunction north = FileOf(TwoD(0.0));
  for (double turn : {17.0, 45.0, -70.0, 90.0}) {
    const TTransferFunction turned = FileOf(TwoD(turn));
    for (TTfMode m : {TTfMode::Det, TTfMode::Berdichevsky, TTfMode::Ssq})
      ExpectSameCurve(Read(turned, m), Read(north, m), true, std::string(TfModeName(m)) + " at " + std::to_string(turn));
    // Read as turned, rotated by the program: the same invariants.
    for (TTfMode m : {TTfMode::Det, TTfMode::Berdichevsky, TTfMode::Ssq})
      ExpectSameCurve(Read(north, m, Angle(turn)), Read(north, m), true, std::string(TfModeName(m)) + " turned");
    const double xyTurned = Read(turned, TTfMode::Xy).Points[0].RhoApp;
    EXPECT_GT(std::fabs(xyTurned / Read(north, TTfMode::Xy).Points[0].RhoApp - 1.0), 1e-3) << turn;
  }
}

TEST(TfModes, RotatingBackGivesTheTwoPolarisations) {
  const TTfImport xy = Read(FileOf(TwoD(0.0)), TTfMode::Xy);
  const TTfImport yx = Read(FileOf(TwoD(0.0)), TTfMode::Yx);
  EXPECT_NEAR(xy.Points[0].Phase, 60.0, 1e-9);
  EXPECT_NEAR(yx.Points[0].Phase, 30.0, 1e-9);
  for (double turn : {25.0, -40.0, 80.0}) {
    const std::string what = "turned " + std::to_string(turn);
    // A file whose header says its axes are at `turn`: --rotate 0 is north's.
    const TTransferFunction stated = FileOf(TwoD(turn), turn);
    ExpectSameCurve(Read(stated, TTfMode::Xy, Angle(0.0)), xy, true, what + " to 0, xy");
    ExpectSameCurve(Read(stated, TTfMode::Yx, Angle(0.0)), yx, true, what + " to 0, yx");
    // To the strike: the two polarisations in one order or the other.
    const TTransferFunction unstated = FileOf(TwoD(turn));
    const TTfImport sx = Read(unstated, TTfMode::Xy, Strike());
    const TTfImport sy = Read(unstated, TTfMode::Yx, Strike());
    ASSERT_FALSE(sx.Refusal) << sx.Refusal.Reason;
    const bool same = std::fabs(sx.Points[0].Phase - 60.0) < 1e-6;
    ExpectSameCurve(sx, same ? xy : yx, false, what + " to strike, xy");
    ExpectSameCurve(sy, same ? yx : xy, false, what + " to strike, yx");
  }
}

TEST(TfModes, RotationReportsTheAxesTurnedTo) {
  const TTfImport r = Read(FileOf(TwoD(0.0), 10.0), TTfMode::Det, Angle(30.0));
  ASSERT_FALSE(r.Refusal);
  EXPECT_EQ(r.Report.RotationAngle, 30.0);
  bool noted = false;
  for (const std::string &n : r.Report.Notes) noted = noted || n.find("Rotated to 30.00") != std::string::npos;
  EXPECT_TRUE(noted);
  EXPECT_FALSE(Read(FileOf(TwoD(0.0), 10.0), TTfMode::Det, Angle(0.0)).Report.RotationAngle);
}

TEST(TfModes, CovarianceTurnsWithTheTensorAndBack) {
  TTransferFunction tf = FileOf(TwoD(0.0));
  TZCovariance cov{};
  for (int a = 0; a < ZComponentCount; ++a)
    for (int b = 0; b < ZComponentCount; ++b) cov[a][b] = a == b ? Cx(2e-4) : Cx(3e-5, a < b ? 1e-5 : -1e-5);
  tf.Z[0].Cov = cov;
  std::vector<TZRow> rows = tf.Z;
  TurnZRows(rows, 33.0);
  TurnZRows(rows, -33.0);
  for (int a = 0; a < ZComponentCount; ++a) {
    EXPECT_NEAR(std::abs(*rows[0].Z[a] - *tf.Z[0].Z[a]), 0.0, 1e-12);
    EXPECT_NEAR(rows[0].Var[a], 2e-4, 1e-15);
    for (int b = 0; b < ZComponentCount; ++b) EXPECT_NEAR(std::abs((*rows[0].Cov)[a][b] - cov[a][b]), 0.0, 1e-15);
  }
  // The invariant modes take their errors from the covariance, rotation or not.
  for (TTfMode m : {TTfMode::Det, TTfMode::Berdichevsky, TTfMode::Ssq})
    ExpectSameCurve(Read(tf, m, Angle(50.0)), Read(tf, m), true, std::string(TfModeName(m)) + " with covariance");
}

TEST(TfModes, RefusalsSayWhy) {
  TTransferFunction rho;
  rho.Format = "EDI";
  rho.RhoXy.push_back({1.0, 100.0, 5.0, 45.0, 1.0});
  rho.RhoYx.push_back({1.0, 100.0, 5.0, 45.0, 1.0});
  EXPECT_NE(Read(rho, TTfMode::Ssq).Refusal.Reason.find("no ssq mode (it needs all four impedances): choose xy or yx"),
            std::string::npos);
  EXPECT_NE(Read(rho, TTfMode::Xy, Angle(10.0)).Refusal.Reason.find("apparent resistivities only, which cannot be rotated"),
            std::string::npos);
  std::vector<TTensor> oneD(2, Tensor(0.0, Polar(1.0, 45.0), -Polar(1.0, 45.0), 0.0, 1e-4));
  EXPECT_EQ(Read(FileOf(oneD), TTfMode::Det, Strike()).Refusal.Reason, NoStrikeText);
  TTransferFunction noXx = FileOf(TwoD(0.0));
  noXx.HasComponent[ZXx] = false;
  for (TZRow &row : noXx.Z) row.Z[ZXx].reset();
  EXPECT_FALSE(Read(noXx, TTfMode::Xy).Refusal);
  EXPECT_EQ(Read(noXx, TTfMode::Xy, Angle(10.0)).Refusal.Reason, "The file has no ZXX impedance (needed to rotate)");
  EXPECT_EQ(Read(noXx, TTfMode::Berdichevsky).Refusal.Reason,
            "The file has no ZXX impedance (needed for the berdichevsky mode)");
  for (const char *bad : {"north", "361", "-400", "nan", "inf", ""}) EXPECT_FALSE(ParseTfRotation(bad)) << bad;
  EXPECT_EQ(ParseTfRotation("strike")->Kind, TTfRotation::TKind::Strike);
  EXPECT_EQ(ParseTfRotation("-360")->AngleDeg, -360.0);
}

}  // namespace
}  // namespace orvika
