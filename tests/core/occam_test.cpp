#include <algorithm>
#include "core/method/occam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/base/random.h"
#include "core/method/dplus.h"
#include "core/method/sensitivity.h"
#include "core/method/smoothsystem.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

using synthetic::LogPeriods;
using synthetic::TrueLogRhoAt;

// The model's response with errors `error` (relative) and the matching
// phase error, plus that much Gaussian noise when seed is not 0.
TMtData Synthetic(const TLayeredModel &m, const std::vector<double> &periods, double error, std::uint64_t seed) {
  return synthetic::SyntheticSounding(m, periods, error, seed != 0 ? 1.0 : 0.0, seed);
}

double SmoothLogRhoAt(const TOccamResult &r, double depth) {
  std::size_t k = 0;
  while (k + 1 < r.Mesh.TopDepth.size() && r.Mesh.TopDepth[k + 1] <= depth) ++k;
  return std::log10(r.Resistivity[k]);
}

// ---- Sensitivities ----

// The derivatives of the recursion against central differences of the fast
// engine (an independent computation of the response), step 1e-4 decades:
// the difference's own error is about 1e-8 of the derivative's scale.
TEST(ResponseSensitivity, AgreesWithCentralDifferencesOfTheFastEngine) {
  const std::vector<TLayeredModel> models = {
      {{100.0}, {}},
      {{100.0, 10.0, 1000.0}, {500.0, 2000.0}},
      {{5.0, 300.0, 2.0, 50.0, 1000.0}, {30.0, 200.0, 100.0, 3000.0}},
      {{1e4, 1e4, 0.5, 20.0}, {1.0, 50.0, 40.0}},  // displacement currents matter at 1e-5 s
  };
  const std::vector<double> periods = LogPeriods(-5.0, 4.0, 19);
  TFastForwardScratch scratch;
  for (const TLayeredModel &m : models) {
    const TSensitivity s = ResponseSensitivity(periods, m.Rho, m.Thickness);
    TResponse base;
    FastResponse(periods, m.Rho, m.Thickness, base, scratch);
    for (std::size_t i = 0; i < periods.size(); ++i) {
      EXPECT_NEAR(s.Response.RhoApp[i] / base.RhoApp[i], 1.0, 1e-11);
      EXPECT_NEAR(s.Response.Phase[i], base.Phase[i], 1e-9);
    }
    const double h = 1e-4;
    for (std::size_t k = 0; k < m.Rho.size(); ++k) {
      TResponse up, down;
      std::vector<double> rho = m.Rho;
      rho[k] = m.Rho[k] * std::pow(10.0, h);
      FastResponse(periods, rho, m.Thickness, up, scratch);
      rho[k] = m.Rho[k] * std::pow(10.0, -h);
      FastResponse(periods, rho, m.Thickness, down, scratch);
      for (std::size_t i = 0; i < periods.size(); ++i) {
        const double dRho = (std::log10(up.RhoApp[i]) - std::log10(down.RhoApp[i])) / (2.0 * h);
        const double dPhase = (up.Phase[i] - down.Phase[i]) / (2.0 * h);
        EXPECT_NEAR(s.LogRhoAppAt(i, k), dRho, 1e-6) << "layer " << k << " T=" << periods[i];
        EXPECT_NEAR(s.PhaseAt(i, k), dPhase, 1e-4) << "layer " << k << " T=" << periods[i];
      }
    }
    // The thickness derivatives (the layered model's), the same way in log10 h.
    ASSERT_EQ(s.LogRhoAppH.size(), periods.size() * m.Thickness.size());
    for (std::size_t k = 0; k < m.Thickness.size(); ++k) {
      TResponse up, down;
      std::vector<double> thickness = m.Thickness;
      thickness[k] = m.Thickness[k] * std::pow(10.0, h);
      FastResponse(periods, m.Rho, thickness, up, scratch);
      thickness[k] = m.Thickness[k] * std::pow(10.0, -h);
      FastResponse(periods, m.Rho, thickness, down, scratch);
      for (std::size_t i = 0; i < periods.size(); ++i) {
        const double dRho = (std::log10(up.RhoApp[i]) - std::log10(down.RhoApp[i])) / (2.0 * h);
        const double dPhase = (up.Phase[i] - down.Phase[i]) / (2.0 * h);
        EXPECT_NEAR(s.LogRhoAppHAt(i, k), dRho, 1e-6) << "thickness " << k << " T=" << periods[i];
        EXPECT_NEAR(s.PhaseHAt(i, k), dPhase, 1e-4) << "thickness " << k << " T=" << periods[i];
      }
    }
  }
}

// ---- The multiplier search ----

struct TSearchCase {
  const char *Name;
  std::function<double(double)> Rms;  // of log10 mu
  double Target;
  double LogMu;  // expected choice
  bool Meets;
};

TEST(SearchMultiplier, TakesTheLargestMultiplierMeetingTheTargetElseTheLeastMisfit) {
  const std::vector<TSearchCase> cases = {
      // Rising misfit, crossing the target at log mu = 2.5.
      {"rising", [](double x) { return std::pow(10.0, 0.2 * (x - 2.5)); }, 1.0, 2.5, true},
      // A valley with its floor 1.2 at 1.7: the target 1 is out of reach.
      {"valley above target", [](double x) { return 1.2 + (x - 1.7) * (x - 1.7); }, 1.0, 1.7, false},
      // A narrow valley whose floor dips below the target between scan
      // points: its right-hand crossing at 1.7 + sqrt(0.05).
      {"narrow valley", [](double x) { return 0.95 + (x - 1.7) * (x - 1.7); }, 1.0, 1.7 + std::sqrt(0.05), true},
      // Every multiplier meets: the largest of the range.
      {"all meet", [](double) { return 0.5; }, 1.0, 4.0, true},
      // Inadmissible models below log mu = -3 do not disturb the search.
      {"inadmissible small", [](double x) { return x < -3.0 ? INFINITY : 2.0 + std::fabs(x - 0.4); }, 1.0, 0.4,
       false},
  };
  for (const TSearchCase &c : cases) {
    const TMultiplierChoice choice = SearchMultiplier(c.Rms, -8.0, 4.0, c.Target);
    EXPECT_EQ(choice.MeetsTarget, c.Meets) << c.Name;
    EXPECT_NEAR(choice.LogMultiplier, c.LogMu, 2e-3) << c.Name;
    EXPECT_DOUBLE_EQ(choice.Rms, c.Rms(choice.LogMultiplier)) << c.Name;
    if (c.Meets) {
      EXPECT_LE(choice.Rms, c.Target) << c.Name;
    }
    EXPECT_FALSE(choice.Trials.empty()) << c.Name;
  }
}

// ---- The linearised problem ----

Eigen::MatrixXd Differences(Eigen::Index layers, TRoughnessOrder order) {
  const Eigen::Index p = static_cast<Eigen::Index>(order);
  Eigen::MatrixXd r = Eigen::MatrixXd::Zero(layers - p, layers);
  for (Eigen::Index k = 0; k + p < layers; ++k) {
    if (order == TRoughnessOrder::First) {
      r(k, k) = -1.0;
      r(k, k + 1) = 1.0;
    } else {
      r(k, k) = 1.0;
      r(k, k + 1) = -2.0;
      r(k, k + 2) = 1.0;
    }
  }
  return r;
}

// The standard-form solution equals the least-squares solution of the
// stacked system [A; sqrt(mu) R] m = [b; 0], solved here by a
// column-pivoting QR, for multipliers over twelve decades; with a reference
// model too.
TEST(SmoothSystem, EqualsTheStackedLeastSquaresSolution) {
  TRandom random(17);
  const Eigen::Index rows = 30, layers = 12;
  Eigen::MatrixXd a(rows, layers);
  Eigen::VectorXd b(rows), m0(layers);
  for (Eigen::Index i = 0; i < rows; ++i) {
    for (Eigen::Index k = 0; k < layers; ++k) a(i, k) = random.Normal() * std::exp(-0.3 * k);
    b(i) = random.Normal();
  }
  for (Eigen::Index k = 0; k < layers; ++k) m0(k) = random.Normal();
  for (TRoughnessOrder order : {TRoughnessOrder::First, TRoughnessOrder::Second}) {
    const TSmoothSystem system(a, b, m0, order);
    const Eigen::MatrixXd r = Differences(layers, order);
    for (double mu : {1e-6, 1e-2, 1.0, 1e2, 1e6}) {
      Eigen::MatrixXd stacked(rows + r.rows(), layers);
      stacked << a, std::sqrt(mu) * r;
      Eigen::VectorXd rhs = Eigen::VectorXd::Zero(rows + r.rows());
      rhs.head(rows) = b;
      const Eigen::VectorXd expected = stacked.colPivHouseholderQr().solve(rhs);
      const Eigen::VectorXd got = system.ModelAt(mu);
      EXPECT_LT((got - expected).norm(), 1e-9 * (1.0 + expected.norm())) << "mu " << mu;
      EXPECT_NEAR(Roughness(got, order), (r * got).squaredNorm(), 1e-9 * (1.0 + (r * got).squaredNorm()));
    }
    // With a reference half-space the stack gains sqrt(mu alpha) (m - m_ref) = 0.
    const TReferenceModel reference{0.05, 1.5};
    const TSmoothSystem referenced(a, b, m0, order, reference);
    for (double mu : {1e-6, 1e-2, 1.0, 1e2, 1e6}) {
      Eigen::MatrixXd stacked(rows + r.rows() + layers, layers);
      stacked << a, std::sqrt(mu) * r, std::sqrt(mu * reference.Weight) * Eigen::MatrixXd::Identity(layers, layers);
      Eigen::VectorXd rhs = Eigen::VectorXd::Zero(stacked.rows());
      rhs.head(rows) = b;
      rhs.tail(layers).setConstant(std::sqrt(mu * reference.Weight) * reference.LogRho);
      const Eigen::VectorXd expected = stacked.colPivHouseholderQr().solve(rhs);
      const Eigen::VectorXd got = referenced.ModelAt(mu);
      EXPECT_LT((got - expected).norm(), 1e-9 * (1.0 + expected.norm())) << "reference, mu " << mu;
      EXPECT_NEAR(ModelNorm(got, order, reference),
                  (r * got).squaredNorm() + reference.Weight * (got.array() - reference.LogRho).square().sum(), 1e-9);
    }
  }
}

// ---- The mesh ----

TEST(OccamMesh, SpansTheBostickDepthsOfTheDataInLogSpacedLayers) {
  TMtData d;
  d.Period = {0.01, 1.0, 100.0};
  d.RhoApp = {100.0, 10.0, 1000.0};
  const TOccamMesh mesh = OccamMesh(d, 20);
  ASSERT_EQ(mesh.Layers(), 20u);
  ASSERT_EQ(mesh.Thickness.size(), 19u);
  // sqrt(rho T / (2 pi mu0)) = 355.9 sqrt(rho T): 355.9 m and 1.1255e5 m.
  EXPECT_NEAR(mesh.TopDepth[1], 0.5 * 355.88, 0.05);
  EXPECT_NEAR(mesh.TopDepth[19], 4.0 * 355.88 * std::sqrt(1e5), 20.0);
  const double ratio = mesh.TopDepth[2] / mesh.TopDepth[1];
  for (std::size_t k = 2; k < 20; ++k) EXPECT_NEAR(mesh.TopDepth[k] / mesh.TopDepth[k - 1], ratio, 1e-9);
  EXPECT_EQ(mesh.TopDepth[0], 0.0);
}

}  // namespace
}  // namespace orvika

namespace orvika {
namespace {

const TLayeredModel ConductorBetween{{100.0, 10.0, 1000.0}, {1000.0, 3000.0}};
const TLayeredModel ResistorBetween{{10.0, 300.0, 5.0}, {500.0, 2000.0}};
const TLayeredModel ConductiveBasement{{1000.0, 10.0}, {2000.0}};

// The RMS of the truth itself against noisy data: the noise's own level,
// about 1, and a target the truth shows can be met.
double TruthRms(const TLayeredModel &truth, const TMtData &data, TDataUse use) {
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(data.Period, truth.Rho, truth.Thickness, r, scratch);
  return Misfit(WeighData(data, use, {}), r.RhoApp, r.Phase).Rms;
}

std::vector<double> FortyPeriods() { return LogPeriods(-3.0, 3.0, 40); }

struct TSmoothCase {
  const char *Name;
  const TLayeredModel *Truth;
  TDataUse Use;
  std::uint64_t Seed;  // 0: no noise
  std::vector<double> Depths;  // m, where the data resolve the truth
  TRoughnessOrder Order = TRoughnessOrder::First;
};

// Synthetic soundings (40 periods, 1e-3..1e3 s, 5 % errors): noise-free
// data are fitted to RMS 0.05, and data with noise of their stated errors
// end at the target, the truth's own RMS (about 1), with the largest
// multiplier that meets it. At the
// depths the data resolve (within the conductive layers and the top layer;
// a thin resistor between conductors is seen only as a product of
// thickness and resistivity) the smooth model lies within a factor 2 of the
// truth. Phases do not fix the level of a model: with phases alone the
// comparison is made after removing the mean offset over those depths.
TEST(Occam, SmoothModelsOfSyntheticSoundingsFitAndFollowTheTruth) {
  const std::vector<TSmoothCase> cases = {
      {"conductor between, both, noise-free", &ConductorBetween, TDataUse::Both, 0, {300.0, 2000.0, 30000.0}},
      {"conductor between, both, noise", &ConductorBetween, TDataUse::Both, 7, {300.0, 2000.0, 30000.0}},
      {"conductor between, rho, noise", &ConductorBetween, TDataUse::Rho, 7, {300.0, 2000.0, 30000.0}},
      {"conductor between, phase, noise", &ConductorBetween, TDataUse::Phase, 7, {300.0, 2000.0, 30000.0}},
      {"resistor between, both, noise-free", &ResistorBetween, TDataUse::Both, 0, {100.0, 10000.0}},
      {"resistor between, rho, noise-free", &ResistorBetween, TDataUse::Rho, 0, {100.0, 10000.0}},
      {"resistor between, phase, noise", &ResistorBetween, TDataUse::Phase, 11, {100.0, 10000.0}},
      {"conductive basement, both, noise", &ConductiveBasement, TDataUse::Both, 3, {300.0, 30000.0}},
      {"conductive basement, both, noise, second differences", &ConductiveBasement, TDataUse::Both, 3,
       {300.0, 30000.0}, TRoughnessOrder::Second},
  };
  for (const TSmoothCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TOccamSettings s;
    s.Use = c.Use;
    s.Order = c.Order;
    const TMtData data = Synthetic(*c.Truth, FortyPeriods(), 0.05, c.Seed);
    s.Target = c.Seed ? TruthRms(*c.Truth, data, c.Use) : 0.05;
    const TOccamResult r = RunOccam(data, s);
    EXPECT_EQ(r.Outcome, TOccamOutcome::TargetMet);
    EXPECT_LE(r.Misfit.Rms, s.Target);
    if (c.Seed) {
      EXPECT_GT(r.Misfit.Rms, 0.998 * s.Target);
    }
    EXPECT_EQ(r.Misfit.RhoCount, c.Use == TDataUse::Phase ? 0u : 40u);
    EXPECT_EQ(r.Misfit.PhaseCount, c.Use == TDataUse::Rho ? 0u : 40u);
    EXPECT_EQ(r.Resistivity.size(), 60u);
    std::vector<double> offsets;
    double mean = 0.0;
    for (double z : c.Depths) {
      offsets.push_back(SmoothLogRhoAt(r, z) - TrueLogRhoAt(*c.Truth, z));
      mean += offsets.back() / static_cast<double>(c.Depths.size());
    }
    for (std::size_t i = 0; i < offsets.size(); ++i)
      EXPECT_LT(std::fabs(offsets[i] - (c.Use == TDataUse::Phase ? mean : 0.0)), std::log10(2.0))
          << "at " << c.Depths[i] << " m";
  }
}

// Each iteration keeps the multipliers it tried with the misfit and the
// roughness of their models: the chosen one is among them with the
// iteration's own figures (when the step was not shortened), and a larger
// multiplier never gives a rougher model of the same linearised problem.
TEST(Occam, EveryIterationKeepsItsTrialsWithTheirMisfitAndRoughness) {
  const TOccamResult r = RunOccam(Synthetic(ConductorBetween, FortyPeriods(), 0.05, 7), {});
  ASSERT_FALSE(r.Iterations.empty());
  for (std::size_t i = 0; i < r.Iterations.size(); ++i) {
    SCOPED_TRACE(i);
    const TOccamIteration &it = r.Iterations[i];
    ASSERT_GE(it.Trials.size(), 3u);
    std::vector<TOccamTrial> sorted = it.Trials;
    std::sort(sorted.begin(), sorted.end(), [](auto &a, auto &b) { return a.Multiplier < b.Multiplier; });
    for (std::size_t k = 1; k < sorted.size(); ++k)
      EXPECT_LE(sorted[k].Roughness, sorted[k - 1].Roughness * (1 + 1e-9) + 1e-12);
    const auto chosen = std::find_if(it.Trials.begin(), it.Trials.end(),
                                     [&](const TOccamTrial &t) { return t.Multiplier == it.Multiplier; });
    ASSERT_NE(chosen, it.Trials.end());
    if (it.StepFraction == 1.0) {
      EXPECT_NEAR(chosen->Rms, it.Misfit.Rms, 1e-12 * it.Misfit.Rms);
      EXPECT_NEAR(chosen->Roughness, it.Roughness, 1e-9 * (1.0 + it.Roughness));
    }
  }
}

TEST(Occam, ASoundingWithoutPhasesIsFittedByItsApparentResistivityAndSaysSo) {
  TMtData noPhase = Synthetic(ConductorBetween, FortyPeriods(), 0.05, 5);
  noPhase.Phase.assign(noPhase.Size(), NAN);
  const TOccamResult both = RunOccam(noPhase, {});
  TOccamSettings rhoOnly;
  rhoOnly.Use = TDataUse::Rho;
  const TOccamResult rho = RunOccam(noPhase, rhoOnly);
  EXPECT_EQ(both.Outcome, TOccamOutcome::TargetMet);
  EXPECT_EQ(both.Used, TDataUse::Rho);
  EXPECT_TRUE(both.PhasesAbsent);
  EXPECT_EQ(both.Resistivity, rho.Resistivity);
  EXPECT_EQ(OccamDataNote(both), "the sounding has no phases: apparent resistivity alone is fitted");
  EXPECT_EQ(OccamDataNote(rho), "");

  TOccamSettings phaseOnly;
  phaseOnly.Use = TDataUse::Phase;
  EXPECT_EQ(RunOccam(noPhase, phaseOnly).Outcome, TOccamOutcome::NoData);

  TMtData somePhases = Synthetic(ConductorBetween, FortyPeriods(), 0.05, 5);
  for (std::size_t i : {0u, 5u, 39u}) somePhases.Phase[i] = NAN;
  const TOccamResult some = RunOccam(somePhases, {});
  EXPECT_EQ(some.Misfit.PhaseCount, 37u);
  EXPECT_EQ(OccamDataNote(some), "3 of 40 points have no phase: their apparent resistivity alone is fitted");
}

// Errors that are zero, missing, negative or below the floor weigh exactly
// as the floor itself.
TEST(Occam, ZeroAndMissingErrorsGetTheFloor) {
  TMtData floored = Synthetic(ResistorBetween, FortyPeriods(), 0.05, 9);
  TMtData unusable = floored;
  const double bad[] = {0.0, NAN, -0.2, 0.01, INFINITY};
  for (std::size_t i = 0; i < unusable.Size(); ++i) {
    unusable.RhoError[i] = bad[i % 5];
    unusable.PhaseError[i] = bad[(i + 2) % 5];
  }
  const TOccamResult a = RunOccam(floored, {});
  const TOccamResult b = RunOccam(unusable, {});
  ASSERT_EQ(a.Outcome, TOccamOutcome::TargetMet);
  EXPECT_EQ(a.Resistivity, b.Resistivity);
  EXPECT_EQ(a.Misfit.Rms, b.Misfit.Rms);
}

// Phases turned by 8 degrees belong to no layered earth together with the
// apparent resistivities: the target 1 is out of reach. The result says so,
// with the least RMS, and the suggested target (1.05 times it) is met.
TEST(Occam, ATargetOutOfReachEndsAtTheLeastMisfitAndSuggestsOneThatCanBeMet) {
  TMtData data = Synthetic(ConductorBetween, FortyPeriods(), 0.05, 4);
  for (double &phase : data.Phase) phase += 8.0;
  const TOccamResult r = RunOccam(data, {});
  ASSERT_EQ(r.Outcome, TOccamOutcome::TargetNotMet);
  EXPECT_GT(r.LeastRms, 1.0);
  EXPECT_EQ(r.LeastRms, r.Misfit.Rms);
  EXPECT_DOUBLE_EQ(r.SuggestedTarget, 1.05 * r.LeastRms);
  EXPECT_NE(OccamOutcomeText(r).find("target not met"), std::string::npos);
  TOccamSettings suggested;
  suggested.Target = r.SuggestedTarget;
  const TOccamResult again = RunOccam(data, suggested);
  EXPECT_EQ(again.Outcome, TOccamOutcome::TargetMet);
  EXPECT_LE(again.Misfit.Rms, r.SuggestedTarget);
}

// The model's RMS and roughness measured afresh from its resistivities.
std::pair<double, double> Measured(const TOccamResult &r, const TMtData &data, const TOccamSettings &s) {
  TResponse response;
  TFastForwardScratch scratch;
  FastResponse(data.Period, r.Resistivity, r.Mesh.Thickness, response, scratch);
  Eigen::VectorXd m(static_cast<Eigen::Index>(r.Resistivity.size()));
  for (std::size_t k = 0; k < r.Resistivity.size(); ++k) m(static_cast<Eigen::Index>(k)) = std::log10(r.Resistivity[k]);
  return {Misfit(WeighData(data, s.Use, s.Floors), response.RhoApp, response.Phase).Rms, Roughness(m, s.Order)};
}

// Near the least misfit an iteration at the target can come out rougher
// than the one before it (here 20 periods of the conductive basement with
// noise, targets a few per cent above the least misfit of about 0.70). The
// result is the smoothest model that meets the target, as Constable,
// Parker & Constable keep it, never merely the last one.
TEST(Occam, KeepsTheSmoothestIterateThatMeetsTheTargetNotTheLast) {
  const TMtData data = Synthetic(ConductiveBasement, LogPeriods(-3.0, 3.0, 20), 0.05, 5);
  for (double target : {0.72, 0.715}) {
    SCOPED_TRACE(target);
    TOccamSettings s;
    s.Target = target;
    const TOccamResult r = RunOccam(data, s);
    ASSERT_EQ(r.Outcome, TOccamOutcome::TargetMet);
    ASSERT_GE(r.Iterations.size(), 2u);
    double smoothest = INFINITY;
    for (const TOccamIteration &it : r.Iterations)
      if (it.Misfit.Rms <= target) smoothest = std::min(smoothest, it.Roughness);
    const TOccamIteration &last = r.Iterations.back();
    ASSERT_LE(last.Misfit.Rms, target);
    ASSERT_GT(last.Roughness, 1.02 * smoothest) << "the case must end on a rougher iterate";
    const auto [rms, roughness] = Measured(r, data, s);
    EXPECT_LE(rms, target);
    EXPECT_NEAR(roughness, smoothest, 1e-9 * smoothest);
    EXPECT_EQ(r.Roughness, roughness);
    EXPECT_EQ(r.Misfit.Rms, rms);
    ASSERT_GE(r.KeptIteration, 1u);
    EXPECT_EQ(r.Iterations[r.KeptIteration - 1].Roughness, r.Roughness);
    EXPECT_EQ(r.Multiplier, r.Iterations[r.KeptIteration - 1].Multiplier);
  }
}

// A least misfit known without the method: every period twice, a factor
// 1 + 1e-9 apart, the two values of a pair delta above and below the
// conductive basement's response (1.5 of their errors, in log10 rho_a and in
// phase). No model tells the twins apart, so the least misfit is that of the
// pairs' means, the truth itself: RMS 1.5 (on the mesh, which cannot hold
// the truth's interface exactly, higher by far less than 1e-6). The search
// for the least misfit stops within its stated 0.1 % of it, and the target
// it suggests (1.05 times) is met.
TEST(Occam, TheLeastMisfitSearchReachesAKnownLeastMisfit) {
  const TMtData truth = Synthetic(ConductiveBasement, LogPeriods(-3.0, 3.0, 15), 0.05, 0);
  TMtData data;
  const double rhoOffset = 1.5 * 0.05 / std::numbers::ln10, phaseOffset = 1.5 * PhaseFloorFor(0.05);
  for (std::size_t i = 0; i < truth.Size(); ++i) {
    for (double side : {-1.0, 1.0}) {
      data.Period.push_back(truth.Period[i] * (side > 0 ? 1.0 + 1e-9 : 1.0));
      data.RhoApp.push_back(truth.RhoApp[i] * std::pow(10.0, side * rhoOffset));
      data.RhoError.push_back(0.05);
      data.Phase.push_back(truth.Phase[i] - side * phaseOffset);
      data.PhaseError.push_back(PhaseFloorFor(0.05));
    }
  }
  TOccamSettings s;
  s.Target = 1.0;
  s.MaxIterations = 200;
  const TOccamResult r = RunOccam(data, s);
  ASSERT_EQ(r.Outcome, TOccamOutcome::TargetNotMet);
  EXPECT_GE(r.LeastRms, 1.5 * (1.0 - 1e-6));
  EXPECT_LT(r.LeastRms, 1.5 * (1.0 + 1e-3));
  EXPECT_LT(r.Iterations.size(), 200u) << "stopped by the rule, not by the iteration count";
  s.Target = r.SuggestedTarget;
  EXPECT_EQ(RunOccam(data, s).Outcome, TOccamOutcome::TargetMet);
}

// Phases turned by a few degrees belong to no layered earth: the least
// misfit any layered earth reaches is the best possible fit of D+ (Parker
// 1980), computed without the smooth model. No model on the mesh fits
// better, and the least-misfit search ends within 0.4 % of it (the search
// stopped after one small fall ended 0.5 to 0.6 % above it on the first two).
TEST(Occam, TheLeastMisfitSearchEndsNearTheBestPossibleFit) {
  for (double turn : {2.0, 3.0, 8.0}) {
    SCOPED_TRACE(turn);
    TMtData data = Synthetic(ConductorBetween, FortyPeriods(), 0.05, 4);
    for (double &phase : data.Phase) phase += turn;
    const TDplusResult best = BestPossibleFit(data);
    ASSERT_FALSE(best.Refusal) << best.Refusal.Reason;
    TOccamSettings s;
    s.Target = 1e-3;
    s.MaxIterations = 200;
    const TOccamResult r = RunOccam(data, s);
    ASSERT_EQ(r.Outcome, TOccamOutcome::TargetNotMet);
    EXPECT_GE(r.LeastRms, best.Misfit.Rms * (1.0 - 1e-9));
    EXPECT_LT(r.LeastRms, best.Misfit.Rms * 1.004);
    EXPECT_LT(r.Iterations.size(), 200u) << "stopped by the rule, not by the iteration count";
  }
}

// Noise-free data of a layered earth: the least misfit is near 0, and the
// search gets there (RMS below 0.002, a five-hundredth of the errors).
TEST(Occam, TheLeastMisfitOfNoiseFreeDataIsNearZero) {
  const TMtData data = Synthetic(ConductorBetween, FortyPeriods(), 0.05, 0);
  TOccamSettings s;
  s.Target = 1e-6;
  s.MaxIterations = 300;
  const TOccamResult r = RunOccam(data, s);
  ASSERT_EQ(r.Outcome, TOccamOutcome::TargetNotMet);
  EXPECT_LT(r.LeastRms, 0.002);
  EXPECT_LT(r.Iterations.size(), 300u) << "stopped by the rule, not by the iteration count";
}

TEST(Occam, TwoRunsGiveTheSameBits) {
  const TMtData data = Synthetic(ConductiveBasement, FortyPeriods(), 0.05, 21);
  const TOccamResult a = RunOccam(data, {});
  const TOccamResult b = RunOccam(data, {});
  EXPECT_EQ(a.Resistivity, b.Resistivity);
  EXPECT_EQ(a.Response.Phase, b.Response.Phase);
  EXPECT_EQ(a.Iterations.size(), b.Iterations.size());
}

TEST(Occam, RefusesDataAndSettingsItCannotUse) {
  const TMtData good = Synthetic(ConductiveBasement, LogPeriods(-2.0, 2.0, 5), 0.05, 0);
  struct TRefusal {
    const char *Name;
    std::function<void(TMtData &, TOccamSettings &)> Spoil;
    TOccamOutcome Outcome;
  };
  const std::vector<TRefusal> cases = {
      {"no points", [](TMtData &d, TOccamSettings &) { d = TMtData{}; }, TOccamOutcome::BadData},
      {"zero period", [](TMtData &d, TOccamSettings &) { d.Period[2] = 0.0; }, TOccamOutcome::BadData},
      {"rho_a beyond the domain", [](TMtData &d, TOccamSettings &) { d.RhoApp[1] = 1e20; }, TOccamOutcome::BadData},
      {"NaN rho_a", [](TMtData &d, TOccamSettings &) { d.RhoApp[4] = NAN; }, TOccamOutcome::BadData},
      {"target 0", [](TMtData &, TOccamSettings &s) { s.Target = 0.0; }, TOccamOutcome::BadSettings},
      {"three layers", [](TMtData &, TOccamSettings &s) { s.Layers = 3; }, TOccamOutcome::BadSettings},
      {"rho floor 0", [](TMtData &, TOccamSettings &s) { s.Floors.Rho = 0.0; }, TOccamOutcome::BadSettings},
      {"no iterations", [](TMtData &, TOccamSettings &s) { s.MaxIterations = 0; }, TOccamOutcome::BadSettings},
  };
  for (const TRefusal &c : cases) {
    TMtData d = good;
    TOccamSettings s;
    c.Spoil(d, s);
    const TOccamResult r = RunOccam(d, s);
    EXPECT_EQ(r.Outcome, c.Outcome) << c.Name;
    EXPECT_FALSE(r.Refusal.Reason.empty()) << c.Name;
    EXPECT_TRUE(r.Resistivity.empty()) << c.Name;
  }
}

// Soundings at the corners of the domain of validity give finite models,
// responses and misfits, whatever the target.
TEST(Occam, CornersOfTheDomainGiveFiniteNumbers) {
  const std::vector<std::vector<double>> periods = {{1e-8, 1e-7, 1e-6}, {1e6, 1e7, 1e8}, {1e-8, 1.0, 1e8}};
  const std::vector<std::vector<double>> rhos = {{1e-8, 1e-8, 1e-8}, {1e12, 1e12, 1e12}, {1e-8, 1e12, 1e-8}};
  for (const auto &p : periods) {
    for (const auto &rho : rhos) {
      TMtData d;
      d.Period = p;
      d.RhoApp = rho;
      d.RhoError = {0.05, 0.05, 0.05};
      d.Phase = {10.0, 45.0, 80.0};
      d.PhaseError = {1.0, 1.0, 1.0};
      TOccamSettings s;
      s.MaxIterations = 8;
      const TOccamResult r = RunOccam(d, s);
      ASSERT_TRUE(r.Outcome == TOccamOutcome::TargetMet || r.Outcome == TOccamOutcome::TargetNotMet);
      for (double v : r.Resistivity) EXPECT_TRUE(std::isfinite(v) && v > 0.0);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(r.Response.RhoApp[i]));
        EXPECT_TRUE(std::isfinite(r.Response.Phase[i]));
      }
      EXPECT_TRUE(std::isfinite(r.Misfit.Rms));
      EXPECT_TRUE(std::isfinite(r.Roughness));
    }
  }
}

}  // namespace
}  // namespace orvika
