#include "core/method/texts.h"
#include "core/method/bound.h"
#include "core/method/dplus.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "core/base/forwardconstants.h"
#include "core/formats/soundingfile.h"
#include "core/method/inversion.h"
#include "core/method/response.h"
#include "core/method/workspace.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

const double Mu0 = ForwardMagneticConstant();

// The admittance of sheets in an insulator, from the bottom up, written
// here apart from the library: crossing an insulator of thickness d adds d
// to c; crossing a sheet of conductance tau adds tau to H / E = 1 / (i omega mu0 c).
std::complex<double> SheetRecursion(const TSheetModel &m, double omega) {
  const std::complex<double> iwm(0.0, omega * Mu0);
  double below = m.ConductorBelow ? m.ConductorDepth : std::numeric_limits<double>::infinity();
  std::complex<double> y = m.ConductorBelow ? std::numeric_limits<double>::infinity() : 0.0;  // H/E below
  std::complex<double> c = m.ConductorBelow ? 0.0 : std::numeric_limits<double>::infinity();
  for (auto s = m.Sheets.rbegin(); s != m.Sheets.rend(); ++s) {
    if (std::isfinite(c.real())) c += below - s->Depth;
    y = (std::isfinite(c.real()) ? 1.0 / (iwm * c) : 0.0) + s->Conductance;
    c = 1.0 / (iwm * y);
    below = s->Depth;
  }
  return c + (m.Sheets.empty() ? below : m.Sheets.front().Depth);
}

TEST(SheetsFromSpectrum, KnownModels) {
  const double tau = 20.0;
  const double h = 300.0;
  const double d = 2000.0;
  struct TCase {
    const char *Name;
    TSpectrum Spectrum;
    TSheetModel Expected;
  };
  const std::vector<TCase> cases = {
      // c = h + 1 / (i omega mu0 tau)
      {"sheet over an insulator", {h, {{0.0, 1.0 / (Mu0 * tau)}}}, {{{h, tau}}, false, 0.0}},
      // c = h + 1 / (i omega mu0 tau + 1 / d): one pole at 1 / (mu0 tau d)
      {"sheet over a conductor", {h, {{1.0 / (Mu0 * tau * d), 1.0 / (Mu0 * tau)}}}, {{{h, tau}}, true, h + d}},
      {"conductor alone", {h, {}}, {{}, true, h}},
  };
  for (const TCase &c : cases) {
    const TSheetModel m = SheetsFromSpectrum(c.Spectrum);
    ASSERT_EQ(m.Sheets.size(), c.Expected.Sheets.size()) << c.Name;
    for (std::size_t k = 0; k < m.Sheets.size(); ++k) {
      EXPECT_NEAR(m.Sheets[k].Depth / c.Expected.Sheets[k].Depth, 1.0, 1e-12) << c.Name;
      EXPECT_NEAR(m.Sheets[k].Conductance / c.Expected.Sheets[k].Conductance, 1.0, 1e-12) << c.Name;
    }
    EXPECT_EQ(m.ConductorBelow, c.Expected.ConductorBelow) << c.Name;
    EXPECT_NEAR(m.ConductorDepth, c.Expected.ConductorDepth, 1e-9) << c.Name;
  }
}

// Spectra of several poles over many decades: the sheets' admittance by
// the recursion above is the spectrum's at every frequency.
TEST(SheetsFromSpectrum, SheetsHaveTheSpectrumsAdmittance) {
  const std::vector<TSpectrum> spectra = {
      {0.0, {{0.0, 3e5}, {1e-2, 2e4}, {3.0, 5e5}, {400.0, 1e6}}},
      {150.0, {{1e-3, 10.0}, {1.1e-3, 10.0}, {1e2, 1e7}, {1.023e2, 3e6}, {1e5, 2e9}}},
      {20.0, {{0.0, 1e3}, {0.5, 1e3}, {5.0, 1e3}, {50.0, 1e3}, {500.0, 1e3}, {5e3, 1e3}, {5e4, 1e3}}},
  };
  for (std::size_t n = 0; n < spectra.size(); ++n) {
    const TSheetModel m = SheetsFromSpectrum(spectra[n]);
    EXPECT_EQ(m.Sheets.size(), spectra[n].Terms.size());
    for (std::size_t k = 1; k < m.Sheets.size(); ++k) EXPECT_GT(m.Sheets[k].Depth, m.Sheets[k - 1].Depth);
    for (int e = -60; e <= 60; ++e) {
      const double omega = std::pow(10.0, e / 10.0);
      const std::complex<double> want = Admittance(spectra[n], omega);
      EXPECT_LT(std::abs(SheetRecursion(m, omega) / want - 1.0), 1e-9) << "spectrum " << n << " omega " << omega;
    }
  }
}

// Forty periods over six decades, 5 % errors and the matching phase floor,
// with noise times those errors of Gaussian noise.
TMtData Synthetic(const TLayeredModel &model, double noise = 0.0, unsigned seed = 1) {
  return synthetic::SyntheticSounding(model, synthetic::LogPeriods(-3.0, 3.0, 40), 0.05, noise, seed);
}

struct TModelCase {
  const char *Name;
  TLayeredModel Model;
};
const std::vector<TModelCase> Models = {
    {"half-space", {{100.0}, {}}},
    {"conductor below", {{1000.0, 10.0}, {2000.0}}},
    {"resistor below", {{10.0, 1000.0}, {500.0}}},
    {"buried conductor", {{300.0, 3.0, 1000.0}, {1500.0, 800.0}}},
    {"five layers", {{50.0, 500.0, 5.0, 200.0, 20.0}, {100.0, 2000.0, 3000.0, 20000.0}}},
};

// The misfit of an admittance, a function of omega, at the data's periods.
template <typename TAdmittanceOf>
TMisfit MisfitOf(const TMtData &data, TAdmittanceOf c) {
  TResponse r;
  for (double period : data.Period) {
    double rho = 0.0, phase = 0.0;
    const double omega = ForwardAngularFrequency(period);
    ApparentFromAdmittance(c(omega), omega, rho, phase);
    r.RhoApp.push_back(rho);
    r.Phase.push_back(phase);
  }
  return Misfit(WeighData(data, TDataUse::Both, {}), r.RhoApp, r.Phase);
}

// The misfit of the fit's own spectrum, recomputed from its terms.
double Chi2OfSpectrum(const TMtData &data, const TSpectrum &s) {
  return MisfitOf(data, [&](double omega) { return Admittance(s, omega); }).Chi2;
}

// The sheets' misfit, by the recursion in this file.
TMisfit SheetMisfit(const TMtData &data, const TSheetModel &m) {
  return MisfitOf(data, [&](double omega) { return SheetRecursion(m, omega); });
}

// Noise-free data of a layered earth are fitted to RMS below 1e-3 (a
// hundredth of a per cent in rho_a, a thousandth of a degree in phase):
// the dense grid stands in for the continuous spectrum of smooth layers.
TEST(BestPossibleFit, NoiseFreeLayeredDataFitToAlmostZero) {
  for (const TModelCase &c : Models) {
    const TMtData data = Synthetic(c.Model);
    const TDplusResult fit = BestPossibleFit(data);
    ASSERT_FALSE(fit.Refusal) << c.Name << ": " << fit.Refusal.Reason;
    EXPECT_EQ(fit.Misfit.Count, 80u) << c.Name;
    EXPECT_LT(fit.Misfit.Rms, 1e-3) << c.Name;
    EXPECT_NEAR(SheetMisfit(data, fit.Model).Rms, fit.Misfit.Rms, 1e-3) << c.Name;
  }
}

// The curve drawn between the data's periods is the response of the fit's
// own sheets there, by the recursion above: the layered earth reaching the
// bound, not an interpolation of its points.
TEST(BestPossibleFit, ItsCurveIsItsSheetsResponseAtAnyPeriod) {
  const TDplusResult fit = BestPossibleFit(Synthetic(Models[3].Model));
  ASSERT_FALSE(fit.Refusal) << fit.Refusal.Reason;
  const std::vector<double> periods{3.3e-4, 0.07, 1.9, 45.0, 777.0};
  const TResponse curve = SpectrumResponse(fit.Spectrum, periods);
  ASSERT_EQ(curve.RhoApp.size(), periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const double omega = ForwardAngularFrequency(periods[i]);
    double rho = 0.0, phase = 0.0;
    ApparentFromAdmittance(SheetRecursion(fit.Model, omega), omega, rho, phase);
    EXPECT_NEAR(curve.RhoApp[i] / rho, 1.0, 1e-9) << periods[i];
    EXPECT_NEAR(curve.Phase[i], phase, 1e-7) << periods[i];
  }
}

// A perfect conductor at depth d: c = d, so rho_a = omega mu0 d^2 and the
// phase is 90 degrees.
TEST(SpectrumResponse, PerfectConductorAtADepth) {
  TSpectrum conductor;
  conductor.Constant = 250.0;
  const TResponse r = SpectrumResponse(conductor, {0.01, 1.0, 100.0});
  for (std::size_t i = 0; i < 3; ++i) {
    const double omega = ForwardAngularFrequency(std::pow(100.0, static_cast<double>(i)) * 0.01);
    EXPECT_NEAR(r.RhoApp[i] / (omega * Mu0 * 250.0 * 250.0), 1.0, 1e-12);
    EXPECT_NEAR(r.Phase[i], 90.0, 1e-12);
  }
}

// The teaching model's misfit after 50 steps, as orvika-cli invert
// --auto-exclude runs it: the points that break the depth order are left
// out of the inversion (the misfit still counts them).
double TeachingRms(const TMtData &data) {
  TWorkspace ws;
  InstallSounding(ws, SoundingFromMtData(data));
  TStartSettings settings;
  settings.InitialRho = ws.InitialRho;
  settings.RhoMin = 1.0;
  settings.RhoMax = 10000.0;
  const TStartResult first = StartInversion(ws, settings);
  for (std::int32_t point : first.BreakingPoints) ws.PointIncluded[static_cast<std::size_t>(point)] = 0;
  EXPECT_EQ(StartInversion(ws, settings).Outcome, TStartOutcome::Ready);
  for (int i = 0; i < MaxIterations; ++i) InversionStep(ws, 0.5);
  const TResponse r = WorkspaceModelResponse(ws, data.Period);
  EXPECT_EQ(r.Phase.size(), data.Size());
  return Misfit(WeighData(data, TDataUse::Both, {}), r.RhoApp, r.Phase).Rms;
}

// Noisy soundings (unit noise in both rho_a and phase): the best possible
// RMS lies below that of the true model and of the teaching model; the
// sheets reproduce it; and no small change of the spectrum (a weight
// scaled, a pole added) lowers it, in the misfit's own metric.
TEST(BestPossibleFit, NoisyDataBoundTheTrueAndTheTeachingModels) {
  for (const TModelCase &c : Models) {
    const TMtData data = Synthetic(c.Model, 1.0, 11);
    const TDplusResult fit = BestPossibleFit(data);
    ASSERT_FALSE(fit.Refusal) << c.Name;
    const double best = fit.Misfit.Rms;
    EXPECT_GT(best, 0.3) << c.Name;  // noise cannot be fitted away
    EXPECT_LE(best, LayeredMisfit(data, c.Model).Rms) << c.Name;
    EXPECT_LE(best, TeachingRms(data)) << c.Name;
    EXPECT_NEAR(SheetMisfit(data, fit.Model).Chi2 / fit.Misfit.Chi2, 1.0, 1e-6) << c.Name;
    EXPECT_NEAR(Chi2OfSpectrum(data, fit.Spectrum) / fit.Misfit.Chi2, 1.0, 1e-12) << c.Name;
    EXPECT_NEAR(BestPossibleMisfit(data).Best.Rms, best, 1e-12) << c.Name;
    const TModelBound bound = CompareWithBound(data, c.Model);
    ASSERT_FALSE(bound.Refusal) << c.Name;
    EXPECT_NEAR(bound.Ratio, LayeredMisfit(data, c.Model).Rms / best, 1e-9) << c.Name;
    EXPECT_TRUE(CompareResponseWithBound(data, TResponse{}).Refusal) << c.Name;

    const double chi2 = fit.Misfit.Chi2;
    for (std::size_t k = 0; k < fit.Spectrum.Terms.size(); ++k)
      for (double factor : {0.99, 1.01}) {
        TSpectrum s = fit.Spectrum;
        s.Terms[k].Weight *= factor;
        EXPECT_GE(Chi2OfSpectrum(data, s), chi2 * (1.0 - 1e-9)) << c.Name << " term " << k;
      }
    for (double lambda : {1e-6, 1e-2, 1.0, 30.0, 1e3, 1e6}) {
      TSpectrum s = fit.Spectrum;
      s.Terms.push_back({lambda, 1e-3 * (lambda + 1.0)});
      EXPECT_GE(Chi2OfSpectrum(data, s), chi2 * (1.0 - 1e-9)) << c.Name << " lambda " << lambda;
    }
  }
}

// The grid's reach and density are not what sets the bound.
TEST(BestPossibleFit, WiderOrDenserGridsGiveTheSameBound) {
  const TMtData data = Synthetic(Models[3].Model, 1.0, 5);
  const double best = BestPossibleFit(data).Misfit.Rms;
  TDplusOptions wide;
  wide.DecadesBeyond = 8.0;
  TDplusOptions dense;
  dense.PolesPerDecade = 300.0;
  EXPECT_NEAR(BestPossibleFit(data, {}, TDataUse::Both, wide).Misfit.Rms / best, 1.0, 1e-4);
  EXPECT_NEAR(BestPossibleFit(data, {}, TDataUse::Both, dense).Misfit.Rms / best, 1.0, 1e-4);
}

TEST(BestPossibleFit, RefusesDataItCannotBound) {
  TMtData rhoOnly = Synthetic(Models[1].Model);
  for (double &p : rhoOnly.Phase) p = NAN;
  TMtData badPeriod = Synthetic(Models[1].Model);
  badPeriod.Period[3] = 0.0;
  struct TCase {
    const char *Name;
    TMtData Data;
    TDataUse Use;
    const char *Message;
  };
  const std::vector<TCase> cases = {
      {"no phases", rhoOnly, TDataUse::Both, "The best possible fit needs phases"},
      {"rho only asked for", Synthetic(Models[1].Model), TDataUse::Rho, "The best possible fit needs phases"},
      {"no points", {}, TDataUse::Both, texts::NoIncludedPoints},
      {"zero period", badPeriod, TDataUse::Both, "A period or resistivity is not a positive number"},
  };
  for (const TCase &c : cases) {
    const TDplusResult fit = BestPossibleFit(c.Data, {}, c.Use);
    EXPECT_TRUE(fit.Refusal) << c.Name;
    EXPECT_EQ(fit.Refusal.Reason.rfind(c.Message, 0), 0u) << c.Name << ": " << fit.Refusal.Reason;
    EXPECT_TRUE(BestPossibleMisfit(c.Data, {}, c.Use).Refusal) << c.Name;
  }
}

// Some points without phase still bound: their rho_a counts, phases where
// present; the phase-only fit bounds the phases alone.
TEST(BestPossibleFit, PartialPhasesAndPhaseOnly) {
  TMtData data = Synthetic(Models[3].Model, 1.0, 3);
  for (std::size_t i = 0; i < data.Size(); i += 3) data.Phase[i] = NAN;
  const TDplusResult fit = BestPossibleFit(data);
  ASSERT_FALSE(fit.Refusal);
  EXPECT_EQ(fit.Misfit.PhaseCount, data.PhaseCount());
  EXPECT_EQ(fit.Misfit.RhoCount, data.Size());
  EXPECT_LE(fit.Misfit.Rms, LayeredMisfit(data, Models[3].Model).Rms);
  const TDplusResult phaseOnly = BestPossibleFit(data, {}, TDataUse::Phase);
  ASSERT_FALSE(phaseOnly.Refusal);
  EXPECT_EQ(phaseOnly.Misfit.RhoCount, 0u);
  EXPECT_LE(phaseOnly.Misfit.Rms, LayeredMisfit(data, Models[3].Model, {}, TDataUse::Phase).Rms);
}

// Phases no layered earth has (beyond 0..90, as a yx phase left in its
// quadrant) give a finite bound far above 1, or a refusal, never NaN.
TEST(BestPossibleFit, PhasesOutsideTheQuadrantGiveAFiniteAnswer) {
  for (double phase : {-135.0, -30.0, 120.0, 180.0}) {
    TMtData data = Synthetic(Models[2].Model);
    for (double &p : data.Phase) p = phase;
    const TDplusResult fit = BestPossibleFit(data);
    if (!fit.Refusal) {
      EXPECT_TRUE(std::isfinite(fit.Misfit.Rms)) << phase;
      EXPECT_GT(fit.Misfit.Rms, 5.0) << phase;
    } else {
      EXPECT_FALSE(fit.Refusal.Reason.empty()) << phase;
    }
  }
}

TEST(RmsOverBest, Cases) {
  EXPECT_DOUBLE_EQ(RmsOverBest(3.0, 1.5), 2.0);
  EXPECT_EQ(RmsOverBest(1.0, 0.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(RmsOverBest(0.0, 0.0), 1.0);
}

}  // namespace
}  // namespace orvika

namespace orvika {
namespace {

// Three points of 100 ohm.m (5 %, phase 45 +- 3 degrees) against a response
// of 100 ohm.m with the phases 45, 51 and 33: chi^2 is 0, 4 and 16 point by
// point, so the periods come out 3 s (16/20) then 2 s (4/20), and a point
// that fits is never named.
TEST(LargestMisfitPeriods, ByHand) {
  TMtData data;
  data.Period = {1.0, 2.0, 3.0};
  data.RhoApp = {100.0, 100.0, 100.0};
  data.RhoError = {0.05, 0.05, 0.05};
  data.Phase = {45.0, 45.0, 45.0};
  data.PhaseError = {3.0, 3.0, 3.0};
  TResponse r;
  r.RhoApp = {100.0, 100.0, 100.0};
  r.Phase = {45.0, 51.0, 33.0};
  const std::vector<double> chi2 = Chi2ByPoint(WeighData(data, TDataUse::Both, {}), r.RhoApp, r.Phase, 3);
  ASSERT_EQ(chi2.size(), 3u);
  EXPECT_EQ(chi2[0], 0.0);
  EXPECT_NEAR(chi2[1], 4.0, 1e-12);
  EXPECT_NEAR(chi2[2], 16.0, 1e-12);
  const auto shares = LargestMisfitPeriods(data, r, 5);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].Period, 3.0);
  EXPECT_NEAR(shares[0].Share, 16.0 / 20.0, 1e-12);
  EXPECT_EQ(shares[1].Period, 2.0);
  EXPECT_NEAR(shares[1].Share, 4.0 / 20.0, 1e-12);
  EXPECT_EQ(LargestMisfitText(shares), "Most of the misfit is at 3 s (80 %), 2 s (20 %).");
  EXPECT_EQ(LargestMisfitText({{0.001234, 0.5}, {1500.2, 0.25}, {1.426, 0.13}}),
            "Most of the misfit is at 0.00123 s (50 %), 1500 s (25 %), 1.43 s (13 %).");
  EXPECT_EQ(LargestMisfitText({}), "");
  EXPECT_EQ(LargestMisfitPeriods(data, r, 1).size(), 1u);
  r.Phase = {45.0, 45.0, 45.0};
  EXPECT_TRUE(LargestMisfitPeriods(data, r, 5).empty());
  EXPECT_TRUE(LargestMisfitPeriods(data, TResponse{}, 5).empty());
}

}  // namespace
}  // namespace orvika
