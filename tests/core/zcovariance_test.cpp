// The errors of an EMTF Z-file from its whole covariance: a file written
// here with correlated residuals and signal power and turned channels;
// the errors the import gives must be those of a Monte Carlo over complex
// Gaussian draws of the measured tensor with that covariance, turned to
// north and east by the test itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "core/formats/zfile.h"

namespace orvika {
namespace {

using C = std::complex<double>;
using M2 = std::array<std::array<C, 2>, 2>;

M2 Mul(const M2 &a, const M2 &b) {
  M2 c{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j];
  return c;
}

M2 Inv(const M2 &a) {
  const C d = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return {{{a[1][1] / d, -a[0][1] / d}, {-a[1][0] / d, a[0][0] / d}}};
}

C Det(const M2 &z) { return z[0][0] * z[1][1] - z[0][1] * z[1][0]; }

// Measured fields are cos(a) X + sin(a) Y: E_m = CE E, H_m = CH H, so
// E = CE^-1 Zm CH H.
M2 Cosines(double a0, double a1) {
  const double r = std::numbers::pi / 180.0;
  return {{{C(std::cos(a0 * r)), C(std::sin(a0 * r))}, {C(std::cos(a1 * r)), C(std::sin(a1 * r))}}};
}

constexpr double AzimuthX = 25.0, AzimuthY = 115.0;  // both pairs, degrees from north

const M2 Measured = {{{C(4.0, 2.0), C(30.0, 25.0)}, {C(-26.0, -19.0), C(-5.0, 3.0)}}};
// Inverse signal power of Hx, Hy and residual covariance of Ex, Ey
// (Hermitian, positive definite, strongly correlated).
const M2 Signal = {{{C(0.5), C(0.3, 0.1)}, {C(0.3, -0.1), C(0.4)}}};
const M2 Residual = {{{C(0.02), C(0.018, -0.006)}, {C(0.018, 0.006), C(0.03)}}};

std::string ZFileText() {
  std::ostringstream z;
  z.precision(12);
  z << std::scientific;
  z << " TRANSFER FUNCTIONS IN MEASUREMENT COORDINATES\n ********** WITH FULL ERROR COVARIANCE*********\n"
       "Robust Remote Reference\nstation    :COV1\ncoordinate    45.000   10.000 declination     0.00\n"
       "number of channels   5   number of frequencies  1\n orientations and tilts of each channel \n"
    << "    1    " << AzimuthX << "     0.00 COV1  Hx\n    2    " << AzimuthY << "     0.00 COV1  Hy\n"
    << "    3     0.00     0.00 COV1  Hz\n    4    " << AzimuthX << "     0.00 COV1  Ex\n    5    " << AzimuthY
    << "     0.00 COV1  Ey\n\n";
  z << "period :       1.00000    decimation level   1    freq. band from   46 to   80\n"
       "number of data point    1000 sampling freq.   1.000 Hz\n Transfer Functions\n";
  z << " 0.1 0.05 -0.02 0.01\n";
  for (int i = 0; i < 2; ++i)
    z << ' ' << Measured[i][0].real() << ' ' << Measured[i][0].imag() << ' ' << Measured[i][1].real() << ' '
      << Measured[i][1].imag() << '\n';
  // Lower triangles, row by row.
  z << " Inverse Coherent Signal Power Matrix\n";
  z << ' ' << Signal[0][0].real() << " 0\n";
  z << ' ' << Signal[1][0].real() << ' ' << Signal[1][0].imag() << ' ' << Signal[1][1].real() << " 0\n";
  z << " Residual Covariance\n 0.01 0\n 0 0 " << Residual[0][0].real() << " 0\n 0 0 " << Residual[1][0].real()
    << ' ' << Residual[1][0].imag() << ' ' << Residual[1][1].real() << " 0\n";
  return z.str();
}

// A lower-triangular L with L L^H = a (2 x 2 Hermitian positive definite).
M2 Cholesky(const M2 &a) {
  const double l00 = std::sqrt(a[0][0].real());
  const C l10 = a[1][0] / l00;
  const double l11 = std::sqrt(a[1][1].real() - std::norm(l10));
  return {{{C(l00), C(0.0)}, {l10, C(l11)}}};
}

M2 Adjoint(const M2 &a) { return {{{std::conj(a[0][0]), std::conj(a[1][0])}, {std::conj(a[0][1]), std::conj(a[1][1])}}}; }

TEST(ZFileCovariance, DetAndXyErrorsAreThoseOfTheWholeCovariance) {
  const M2 turnE = Inv(Cosines(AzimuthX, AzimuthY)), turnH = Cosines(AzimuthX, AzimuthY);
  const M2 z0 = Mul(Mul(turnE, Measured), turnH);
  // dZm = A W B with W of independent unit complex normals: cov(dZm_ij,
  // dZm_kl) = (A A^H)_ik (B^H B)_lj = R_ik S_lj.
  const M2 a = Cholesky(Residual), b = Adjoint(Cholesky(Signal));
  std::mt19937_64 random(20270103);
  std::normal_distribution<double> normal(0.0, std::sqrt(0.5));
  constexpr int Draws = 200000;
  double detSum = 0.0, xySum = 0.0;
  std::array<double, 4> var{};
  for (int n = 0; n < Draws; ++n) {
    M2 w{};
    for (auto &row : w)
      for (C &v : row) v = C(normal(random), normal(random));
    const M2 dz = Mul(Mul(turnE, Mul(Mul(a, w), b)), turnH);
    M2 z = z0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        z[i][j] += dz[i][j];
        var[2 * i + j] += std::norm(dz[i][j]);
      }
    detSum += std::norm(Det(z) - Det(z0));
    xySum += std::norm(dz[0][1]);
  }
  const double detError = std::sqrt(detSum / Draws) / std::abs(Det(z0));
  const double xyError = 2.0 * std::sqrt(xySum / Draws) / std::abs(z0[0][1]);
  // The four variances alone, as a file without the covariance gives them.
  const double independent =
      std::sqrt(std::norm(z0[1][1]) * var[0] + std::norm(z0[1][0]) * var[1] + std::norm(z0[0][1]) * var[2] +
                std::norm(z0[0][0]) * var[3]) /
      std::sqrt(Draws) / std::abs(Det(z0));
  ASSERT_GT(std::fabs(independent / detError - 1.0), 0.15) << "the fixture must tell the two apart";

  const std::string text = ZFileText();
  const TTfImport det = ImportZFile(text, "cov", {TTfMode::Det, 0.0});
  ASSERT_TRUE(!det.Refusal) << det.Refusal.Reason;
  ASSERT_EQ(det.Points.size(), 1u);
  EXPECT_NEAR(det.Points[0].Error / detError, 1.0, 0.01);
  EXPECT_NEAR(det.Points[0].RhoApp, 0.2 * std::abs(Det(z0)), 1e-9 * std::abs(Det(z0)));
  const TTfImport xy = ImportZFile(text, "cov", {TTfMode::Xy, 0.0});
  ASSERT_TRUE(!xy.Refusal) << xy.Refusal.Reason;
  EXPECT_NEAR(xy.Points[0].Error / xyError, 1.0, 0.01);
}

}  // namespace
}  // namespace orvika
