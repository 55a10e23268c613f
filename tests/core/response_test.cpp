#include "core/method/mtdata.h"
#include "core/method/mtforward.h"
#include "core/method/response.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace orvika {
namespace {

struct TModelCase {
  const char *Name;
  std::vector<double> Rho;
  std::vector<double> Thickness;
};

// The fast response's phase against the exact engine's complex impedance,
// which computes arg Z from Z itself, on models of rising, falling and
// alternating resistivity.
TEST(FastResponse, PhaseAgreesWithTheExactImpedanceAndLiesInTheFirstQuadrant) {
  const std::vector<TModelCase> models = {
      {"half-space", {100.0}, {}},
      {"conductor below", {1000.0, 10.0}, {500.0}},
      {"resistor below", {10.0, 1000.0}, {200.0}},
      {"three layers", {100.0, 1.0, 1000.0}, {300.0, 50.0}},
      {"thin sheet", {500.0, 0.1, 500.0}, {1000.0, 1.0}},
  };
  std::vector<double> periods;
  for (int i = -30; i <= 40; ++i) periods.push_back(std::pow(10.0, i / 10.0));
  TFastForwardScratch scratch;
  for (const TModelCase &m : models) {
    TResponse r;
    FastResponse(periods, m.Rho, m.Thickness, r, scratch);
    DArray rho(m.Rho.size() + 1), h(m.Rho.size() + 1);
    for (std::size_t k = 0; k < m.Rho.size(); ++k) rho[k + 1] = m.Rho[k];
    for (std::size_t k = 0; k < m.Thickness.size(); ++k) h[k + 1] = m.Thickness[k];
    for (std::size_t i = 0; i < periods.size(); ++i) {
      const TSurfaceImpedance z = SurfaceImpedance(periods[i], static_cast<std::int32_t>(m.Rho.size()), rho, h);
      EXPECT_NEAR(r.Phase[i], z.PhaseDegrees, 1e-9) << m.Name << " T=" << periods[i];
      EXPECT_NEAR(r.RhoApp[i] / z.RhoApp, 1.0, 1e-12) << m.Name << " T=" << periods[i];
      EXPECT_GT(r.Phase[i], 0.0) << m.Name;
      EXPECT_LT(r.Phase[i], 90.0) << m.Name;
      if (m.Rho.size() == 1) {
        EXPECT_NEAR(r.Phase[i], 45.0, 1e-6);
      }
    }
  }
}

TEST(Misfit, WeightsAndFloorsFollowTheStatedConvention) {
  TMtData data;
  data.Period = {1.0, 10.0, 100.0};
  data.RhoApp = {100.0, 100.0, 100.0};
  data.RhoError = {0.10, 0.0, NAN};  // the last two get the floor
  data.Phase = {45.0, NAN, 45.0};
  data.PhaseError = {2.0, 1.0, -1.0};
  const std::vector<TDatum> w = WeighData(data, TDataUse::Both, {});
  ASSERT_EQ(w.size(), 5u);  // rho, phase, rho, rho, phase
  EXPECT_NEAR(w[0].Sigma, 0.10 / std::numbers::ln10, 1e-15);
  EXPECT_NEAR(w[1].Sigma, 2.0, 1e-15);
  EXPECT_NEAR(w[2].Sigma, 0.05 / std::numbers::ln10, 1e-15);
  EXPECT_NEAR(w[4].Sigma, 0.025 * 180.0 / std::numbers::pi, 1e-12);
  EXPECT_NEAR(PhaseFloorFor(0.05), 1.4324, 1e-4);
  EXPECT_EQ(WeighData(data, TDataUse::Rho, {}).size(), 3u);
  EXPECT_EQ(WeighData(data, TDataUse::Phase, {}).size(), 2u);
  EXPECT_EQ(data.PhaseCount(), 2u);

  // A response off by one standard deviation in every datum has RMS 1.
  std::vector<double> rho(3), phase(3);
  for (const TDatum &d : w) {
    if (d.IsPhase) {
      phase[d.Point] = d.Value + d.Sigma;
    } else {
      rho[d.Point] = std::pow(10.0, d.Value - d.Sigma);
    }
  }
  const TMisfit m = Misfit(w, rho, phase);
  EXPECT_NEAR(m.Rms, 1.0, 1e-12);
  EXPECT_NEAR(m.RmsRho, 1.0, 1e-12);
  EXPECT_NEAR(m.RmsPhase, 1.0, 1e-12);
  EXPECT_EQ(m.RhoCount, 3u);
  EXPECT_EQ(m.PhaseCount, 2u);
  EXPECT_NEAR(m.Chi2, 5.0, 1e-12);
  EXPECT_EQ(Misfit({}, {}, {}).Rms, 0.0);
}

}  // namespace
}  // namespace orvika
