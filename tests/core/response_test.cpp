#include "core/method/mtdata.h"
#include "core/method/mtforward.h"
#include "core/method/response.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "core/base/forwardconstants.h"
#include "core/method/example.h"
#include "core/method/inversion.h"
#include "core/method/workspace.h"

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

// The surface impedance written out independently, from the layer
// impedances of Wait (1954) / Ward & Hohmann (1988), e^{+i omega t}:
//   k_j = sqrt(i omega mu0 sigma_j),  Z0_j = i omega mu0 / k_j,
//   Z_L = Z0_L,  Z_j = Z0_j (Z_{j+1} + Z0_j tanh(k_j h_j)) / (Z0_j + Z_{j+1} tanh(k_j h_j)),
// rho_a = |Z_1|^2 / (omega mu0), phase = arg Z_1. The method's constants
// are used as they are: its mu0 and omega, and the term eps omega it adds
// to each conductivity (forwardconstants.h), so that only the recursion
// differs. The method scales rho_a to the top layer's own resistivity
// (rho_a = |a|^2 rho_1, a = Z_1 / Z0_1), which is |Z_1|^2 / (omega mu0)
// times sigma'_1 / sigma_1 with sigma' = sigma + eps omega.
struct TIndependent {
  long double RhoApp;
  long double Phase;
};
TIndependent WaitRecursion(double period, const std::vector<double> &rho, const std::vector<double> &h) {
  using C = std::complex<long double>;
  const long double omega = ForwardAngularFrequency(period);
  const long double mu0 = ForwardMagneticConstant();
  const C i(0.0L, 1.0L);
  auto wave = [&](double r) {
    const long double sigma = 1.0L / r + static_cast<long double>(PermittivityTerm) * omega;
    return std::sqrt(i * omega * mu0 * sigma);
  };
  C z = i * omega * mu0 / wave(rho.back());
  const long double topScale = (1.0L / rho[0] + static_cast<long double>(PermittivityTerm) * omega) * rho[0];
  for (std::size_t j = rho.size() - 1; j-- > 0;) {
    const C k = wave(rho[j]);
    const C z0 = i * omega * mu0 / k;
    const C t = std::tanh(k * static_cast<long double>(h[j]));
    z = z0 * (z + z0 * t) / (z0 + z * t);
  }
  return {std::norm(z) / (omega * mu0) * topScale, std::arg(z) * 180.0L / std::numbers::pi_v<long double>};
}

// Both engines against the independent recursion on models of rising,
// falling, alternating and thin-sheet resistivity: the same rho_a, and the
// phase in the first quadrant, at 45 degrees over a half-space.
TEST(ForwardResponse, AgreesWithAnIndependentRecursionOnBothEngines) {
  const std::vector<TModelCase> models = {
      {"half-space", {100.0}, {}},
      {"resistive half-space", {1e5}, {}},
      {"conductor below", {1000.0, 10.0}, {500.0}},
      {"resistor below", {10.0, 1000.0}, {200.0}},
      {"three layers", {100.0, 1.0, 1000.0}, {300.0, 50.0}},
      {"thin conductive sheet", {500.0, 0.1, 500.0}, {1000.0, 1.0}},
      {"five layers alternating", {30.0, 3000.0, 3.0, 300.0, 0.3}, {50.0, 400.0, 2000.0, 10000.0}},
  };
  std::vector<double> periods;
  for (int i = -40; i <= 40; ++i) periods.push_back(std::pow(10.0, i / 10.0));
  for (const TForwardEngine engine : {TForwardEngine::Exact, TForwardEngine::Fast}) {
    for (const TModelCase &m : models) {
      TResponse r;
      ForwardResponse(engine, periods, m.Rho, m.Thickness, r);
      ASSERT_EQ(r.RhoApp.size(), periods.size());
      ASSERT_EQ(r.Phase.size(), periods.size());
      for (std::size_t i = 0; i < periods.size(); ++i) {
        const std::string where = std::string(ForwardEngineName(engine)) + " " + m.Name + " T=" +
                                  std::to_string(periods[i]);
        const TIndependent want = WaitRecursion(periods[i], m.Rho, m.Thickness);
        EXPECT_NEAR(r.RhoApp[i] / static_cast<double>(want.RhoApp), 1.0, 1e-11) << where;
        EXPECT_NEAR(r.Phase[i], static_cast<double>(want.Phase), 1e-9) << where;
        EXPECT_GT(r.Phase[i], 0.0) << where;
        EXPECT_LT(r.Phase[i], 90.0) << where;
        if (m.Rho.size() == 1) {
          EXPECT_NEAR(r.Phase[i], 45.0, 1e-12) << where;
        }
      }
    }
  }
}

// The exact engine's rho_a is the teaching method's, bit for bit.
TEST(ForwardResponse, ExactRhoIsMTForward1DsBitForBit) {
  const std::vector<double> rho{100.0, 1.0, 1000.0};
  const std::vector<double> h{300.0, 50.0};
  const std::vector<double> periods{1e-3, 0.1, 10.0, 1e3};
  TResponse r;
  ForwardResponse(TForwardEngine::Exact, periods, rho, h, r);
  DArray rhoApp;
  MTForward1D(4, 3, rhoApp, {0, 1e-3, 0.1, 10.0, 1e3}, {0, 100.0, 1.0, 1000.0}, {0, 300.0, 50.0, 0});
  for (std::size_t i = 0; i < periods.size(); ++i) EXPECT_EQ(r.RhoApp[i], rhoApp[i + 1]) << i;
}

TEST(WorkspaceModelResponse, IsTheTeachingResponseWithItsPhaseOnlyWhileAModelBelongs) {
  TWorkspace ws;
  LoadExampleAndStart(ws);
  ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  const std::vector<double> subset(ws.Period.begin() + 1, ws.Period.begin() + 1 + ws.SubsetCount);
  const TResponse r = WorkspaceModelResponse(ws, subset);
  ASSERT_EQ(r.RhoApp.size(), subset.size());
  for (std::size_t j = 0; j < subset.size(); ++j) {
    EXPECT_EQ(r.RhoApp[j], ws.CalcRhoApp[j + 1]) << j;
    EXPECT_GT(r.Phase[j], 0.0) << j;
    EXPECT_LT(r.Phase[j], 90.0) << j;
  }
  ws.StepReady = false;  // as after loading another sounding
  EXPECT_TRUE(WorkspaceModelResponse(ws, subset).Phase.empty());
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
  EXPECT_EQ(data.MissingPhaseCount(), 1u);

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

// A result kept for some points belongs to others only when they are the
// same bit for bit; a missing phase equals a missing phase.
TEST(SamePoints, MissingPhasesMatchAndAnyOtherDifferenceCounts) {
  TMtData a;
  a.Period = {1.0, 10.0};
  a.RhoApp = {100.0, 50.0};
  a.RhoError = {0.05, 0.05};
  a.Phase = {45.0, NAN};
  a.PhaseError = {1.0, NAN};
  EXPECT_TRUE(SamePoints(a, a));
  TMtData b = a;
  b.Phase[1] = 40.0;
  EXPECT_FALSE(SamePoints(a, b));
  b = a;
  b.RhoError[0] = 0.05000000001;
  EXPECT_FALSE(SamePoints(a, b));
  b = a;
  b.Period.pop_back();
  EXPECT_FALSE(SamePoints(a, b));
  EXPECT_TRUE(SamePoints(TMtData{}, TMtData{}));
}

}  // namespace
}  // namespace orvika
