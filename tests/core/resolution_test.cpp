#include "core/method/resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/method/mtforward_fast.h"
#include "core/method/occammesh.h"
#include "core/method/sensitivity.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

using synthetic::LogPeriods;
using synthetic::SyntheticSounding;

// A small mesh: six layers over 1e-2..1e2 s of a three-layer earth.
struct TSmall {
  TMtData Data = SyntheticSounding({{100.0, 10.0, 300.0}, {400.0, 1500.0}}, LogPeriods(-2.0, 2.0, 9), 0.05, 0.0, 1);
  TOccamMesh Mesh = OccamMesh(Data, 6);
  std::vector<double> Rho = {120.0, 60.0, 15.0, 12.0, 80.0, 250.0};
  std::vector<TDatum> Weighed = WeighData(Data, TDataUse::Both, {});
};

// W^1/2 J by central differences of the fast engine in log10 rho: an
// independent computation of the sensitivities the resolution takes.
Eigen::MatrixXd DifferencedSensitivity(const TSmall &s) {
  const double h = 1e-5;
  TFastForwardScratch scratch;
  Eigen::MatrixXd a(static_cast<Eigen::Index>(s.Weighed.size()), static_cast<Eigen::Index>(s.Rho.size()));
  for (std::size_t k = 0; k < s.Rho.size(); ++k) {
    TResponse up, down;
    std::vector<double> rho = s.Rho;
    rho[k] = s.Rho[k] * std::pow(10.0, h);
    FastResponse(s.Data.Period, rho, s.Mesh.Thickness, up, scratch);
    rho[k] = s.Rho[k] * std::pow(10.0, -h);
    FastResponse(s.Data.Period, rho, s.Mesh.Thickness, down, scratch);
    for (std::size_t r = 0; r < s.Weighed.size(); ++r) {
      const TDatum &d = s.Weighed[r];
      const double diff = d.IsPhase ? up.Phase[d.Point] - down.Phase[d.Point]
                                    : std::log10(up.RhoApp[d.Point]) - std::log10(down.RhoApp[d.Point]);
      a(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(k)) = diff / (2.0 * h) / d.Sigma;
    }
  }
  return a;
}

// First differences written out by hand, (n-1) x n.
Eigen::MatrixXd FirstDifferences(Eigen::Index n) {
  Eigen::MatrixXd d = Eigen::MatrixXd::Zero(n - 1, n);
  for (Eigen::Index k = 0; k + 1 < n; ++k) {
    d(k, k) = -1.0;
    d(k, k + 1) = 1.0;
  }
  return d;
}

TEST(ResolutionMatrix, AgreesWithTheOneOfFiniteDifferenceSensitivities) {
  const TSmall s;
  const Eigen::MatrixXd fd = DifferencedSensitivity(s);
  const Eigen::MatrixXd d = FirstDifferences(6);
  for (double mu : {0.1, 10.0, 1000.0}) {
    const Eigen::MatrixXd g = fd.transpose() * fd;
    const Eigen::MatrixXd expected = (g + mu * d.transpose() * d).inverse() * g;
    const TSensitivity j = ResponseSensitivity(s.Data.Period, s.Rho, s.Mesh.Thickness);
    const Eigen::MatrixXd r =
        ResolutionMatrix(WeightedSensitivity(j, s.Weighed), RoughnessPenalty(6, TRoughnessOrder::First), mu);
    EXPECT_LT((r - expected).cwiseAbs().maxCoeff(), 1e-6) << "mu " << mu;
    // A smoother model resolves less: R tends to I as mu falls and to the
    // projection on the constant (trace 1) as it grows.
    EXPECT_GT(r.trace(), 1.0 - 1e-9);
    EXPECT_LT(r.trace(), 6.0 + 1e-9);
  }
}

// The trace from the SVD of the whitened system: with y = L m, P = L^T L,
// R is similar to (B^T B + mu I)^-1 B^T B, B = A L^-1, whose trace is
// sum s_i^2 / (s_i^2 + mu). With the roughness alone L is singular: its
// free level (m_0, which the data see through rho_a) counts one degree
// whatever mu, and the rest come from the SVD of A's columns in the
// differences projected off that level.
TEST(ResolutionMatrix, TraceEqualsTheFilterFactorsOfTheWhitenedSystem) {
  const TSmall s;
  const Eigen::MatrixXd a = DifferencedSensitivity(s);
  const Eigen::Index n = 6;
  const double mu = 30.0;
  {
    const double alpha = 0.05;
    const Eigen::MatrixXd p = RoughnessPenalty(n, TRoughnessOrder::First) + alpha * Eigen::MatrixXd::Identity(n, n);
    const Eigen::MatrixXd l = p.llt().matrixU();
    const Eigen::MatrixXd b = a * l.inverse();
    const Eigen::VectorXd sv = Eigen::JacobiSVD<Eigen::MatrixXd>(b).singularValues();
    const double expected = (sv.array().square() / (sv.array().square() + mu)).sum();
    EXPECT_NEAR(ResolutionMatrix(a, p, mu).trace(), expected, 1e-8);
  }
  {
    // y = (m_0, differences): m = T y with T lower triangular of ones.
    Eigen::MatrixXd t = Eigen::MatrixXd::Zero(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
      for (Eigen::Index j = 0; j <= i; ++j) t(i, j) = 1.0;
    const Eigen::MatrixXd at = a * t;
    const Eigen::VectorXd q = at.col(0).normalized();
    const Eigen::MatrixXd projected = at.rightCols(n - 1) - q * (q.transpose() * at.rightCols(n - 1));
    const Eigen::VectorXd sv = Eigen::JacobiSVD<Eigen::MatrixXd>(projected).singularValues();
    const double expected = 1.0 + (sv.array().square() / (sv.array().square() + mu)).sum();
    EXPECT_NEAR(ResolutionMatrix(a, RoughnessPenalty(n, TRoughnessOrder::First), mu).trace(), expected, 1e-8);
  }
}

// An infinite multiplier leaves only what the penalty does not see: the
// level for first differences, level and slope for second, nothing with a
// reference term; and it is the limit of large multipliers.
TEST(ResolutionMatrix, AtAnInfiniteMultiplierResolvesThePenaltysNullSpaceAlone) {
  const TSmall s;
  const Eigen::MatrixXd a = DifferencedSensitivity(s);
  const Eigen::MatrixXd first = RoughnessPenalty(6, TRoughnessOrder::First);
  const Eigen::MatrixXd second = RoughnessPenalty(6, TRoughnessOrder::Second);
  EXPECT_NEAR(ResolutionMatrix(a, first, INFINITY).trace(), 1.0, 1e-9);
  EXPECT_NEAR(ResolutionMatrix(a, second, INFINITY).trace(), 2.0, 1e-9);
  EXPECT_NEAR(ResolutionMatrix(a, first + 0.1 * Eigen::MatrixXd::Identity(6, 6), INFINITY).trace(), 0.0, 1e-12);
  EXPECT_LT((ResolutionMatrix(a, first, INFINITY) - ResolutionMatrix(a, first, 1e9)).cwiseAbs().maxCoeff(), 1e-5);
}

TEST(LayerLogCentres, AreTheMiddlesOfTheLayersInLogDepth) {
  TOccamMesh mesh;
  mesh.TopDepth = {0.0, 10.0, 100.0, 1000.0};
  mesh.Thickness = {10.0, 90.0, 900.0};
  const std::vector<double> c = LayerLogCentres(mesh);
  ASSERT_EQ(c.size(), 4U);
  EXPECT_NEAR(c[0], 0.5, 1e-12);
  EXPECT_NEAR(c[1], 1.5, 1e-12);
  EXPECT_NEAR(c[2], 2.5, 1e-12);
  EXPECT_NEAR(c[3], 3.5, 1e-12);
}

// The spread of a kernel is its root-mean-square width in decades: a delta
// has none, a row shared equally by a layer and one a decade away has
// sqrt(1/2) decade (half its weight one decade off).
TEST(ResolutionOf, SpreadIsTheKernelsWidthInDecades) {
  TOccamMesh mesh;
  mesh.TopDepth = {0.0, 10.0, 100.0, 1000.0};
  mesh.Thickness = {10.0, 90.0, 900.0};
  Eigen::MatrixXd r = Eigen::MatrixXd::Identity(4, 4);
  r.row(2) << 0.0, 0.5, 0.5, 0.0;
  r.row(3).setZero();
  const Eigen::MatrixXd a = Eigen::MatrixXd::Ones(3, 4);
  const TSmoothResolution res = ResolutionOf(r, a, mesh);
  EXPECT_DOUBLE_EQ(res.Spread[0], 0.0);
  EXPECT_NEAR(res.Spread[2], std::sqrt(0.5), 1e-12);
  EXPECT_TRUE(std::isnan(res.Spread[3]));
  EXPECT_DOUBLE_EQ(res.Diagonal[2], 0.5);
  EXPECT_DOUBLE_EQ(res.DegreesOfFreedom, 2.5);
  EXPECT_DOUBLE_EQ(res.CumulativeSensitivity[1], 3.0);
}

}  // namespace
}  // namespace orvika
