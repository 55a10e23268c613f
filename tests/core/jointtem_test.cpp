// The joint fit of MT and a central-loop TEM sounding with a free static
// factor: on noise-free synthetic data of a known earth, shifted by a known
// factor, it returns the factor and the unshifted layers; without the free
// factor a shifted station cannot fit both.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/method/jointtem.h"
#include "core/method/temforward.h"

namespace orvika {
namespace {

constexpr double Pi = 3.14159265358979323846;
const DArray Rho = {0, 100, 10, 1000};
const DArray H = {0, 400, 2000, 0};

// The earth's MT curve from 1 ms to 1000 s at four a decade (the
// quasi-static impedance, independent of the fit's forward), rho_a times
// distortion, with 2 % errors.
TMtData Mt(double distortion) {
  TMtData d;
  for (int i = 0; i <= 24; ++i) {
    const double t = std::pow(10.0, -3.0 + 0.25 * i);
    const std::complex<double> z = QuasiStaticImpedance(t, 3, Rho, H);
    d.Period.push_back(t);
    d.RhoApp.push_back(distortion * std::norm(z) / (2.0 * Pi / t * TemMu0));
    d.RhoError.push_back(0.02);
    d.Phase.push_back(std::arg(z) * 180.0 / Pi);
    d.PhaseError.push_back(0.57);
  }
  return d;
}

// A 50 m loop, gates from 10 us to 10 ms at three a decade, 1 % errors.
TTemData Tem() {
  TTemData t;
  t.LoopRadius = 50.0;
  DArray times;
  for (int i = 0; i <= 9; ++i) times.push_back(std::pow(10.0, -5.0 + i / 3.0));
  const DArray d = CentralLoopStepOff(times, 50.0, 3, Rho, H);
  for (std::size_t g = 0; g < times.size(); ++g) {
    t.Times.push_back(times[g]);
    t.DBdt.push_back(d[g]);
    t.Errors.push_back(0.01 * std::abs(d[g]));
  }
  return t;
}

// rho_a times 4: the MT data alone fit a model with every resistivity times
// 4 and every depth times 2; with the TEM sounding the factor is 1/4 to 1 %
// (to 0.1 %) and the layers are the earth's.
TEST(JointTem, RecoversAKnownShiftAndTheUnshiftedLayers) {
  TJointSettings settings;
  settings.Layers = 3;
  const TJointResult r = FitJointTem({Mt(4.0)}, Tem(), settings);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.StaticShift.size(), 1u);
  EXPECT_NEAR(r.StaticShift[0], 0.25, 0.25e-3);
  EXPECT_GT(r.Log10ShiftSd[0], 0.0);
  EXPECT_LT(r.Log10ShiftSd[0], 0.05);
  ASSERT_EQ(r.Model.Rho.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(r.Model.Rho[k] / Rho[k + 1], 1.0, 1e-3) << k;
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(r.Model.Thickness[k] / H[k + 1], 1.0, 1e-3) << k;
  EXPECT_LT(r.Rms, 0.01);
  // The MT-alone fit is the shifted earth: its top layer 4 times, its first
  // depth 2 times the earth's.
  EXPECT_NEAR(r.MtAlone.Rho[0] / 400.0, 1.0, 0.03);
  EXPECT_NEAR(r.MtAlone.Thickness[0] / 800.0, 1.0, 0.03);
}

// Two modes with their own factors share one earth.
TEST(JointTem, EachModeGetsItsOwnFactor) {
  TJointSettings settings;
  const TJointResult r = FitJointTem({Mt(0.5), Mt(2.0)}, Tem(), settings);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_NEAR(r.StaticShift[0], 2.0, 0.02);
  EXPECT_NEAR(r.StaticShift[1], 0.5, 0.005);
}

// Without the free factor a shifted station's MT and TEM data disagree:
// no model fits both; the unshifted station fits.
TEST(JointTem, WithoutTheFreeFactorAShiftedStationCannotFitBoth) {
  TJointSettings settings;
  settings.EstimateShift = false;
  const TJointResult shifted = FitJointTem({Mt(4.0)}, Tem(), settings);
  ASSERT_FALSE(shifted.Refusal) << shifted.Refusal.Reason;
  EXPECT_GT(shifted.Rms, 3.0);
  EXPECT_EQ(shifted.StaticShift[0], 1.0);
  const TJointResult plain = FitJointTem({Mt(1.0)}, Tem(), settings);
  EXPECT_LT(plain.Rms, 0.2);
}

TEST(JointTem, RefusesWithAReason) {
  TJointSettings settings;
  TTemData none = Tem();
  none.Times.clear();
  none.DBdt.clear();
  none.Errors.clear();
  EXPECT_EQ(FitJointTem({Mt(1.0)}, none, settings).Refusal.Reason, "the TEM sounding has no gates");
  TTemData noLoop = Tem();
  noLoop.LoopRadius = 0.0;
  EXPECT_EQ(FitJointTem({Mt(1.0)}, noLoop, settings).Refusal.Reason, "the TEM loop is not a positive size");
  EXPECT_TRUE(FitJointTem({}, Tem(), settings).Refusal);
  settings.Layers = 0;
  EXPECT_TRUE(FitJointTem({Mt(1.0)}, Tem(), settings).Refusal);
}

TEST(JointTem, AStopRequestEndsTheFit) {
  const std::atomic<bool> stop{true};
  EXPECT_TRUE(FitJointTem({Mt(4.0)}, Tem(), {}, &stop).Cancelled);
}

}  // namespace
}  // namespace orvika
